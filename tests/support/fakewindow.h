#pragma once
// A stand-in for the main window in tests of the stores and dialogs.

#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"

#include <QStringList>
#include <map>

// Stands in for the main window: records what the store writes into it.
class FakeWindow : public TSettingsHost, public TPrefsHost {
public:
    std::map<TWindowValue, int> values{
        {TWindowValue::Left, 175},       {TWindowValue::Top, 174},          {TWindowValue::Width, 600},
        {TWindowValue::Height, 450},     {TWindowValue::Splitter, 287},     {TWindowValue::PathToolbar, 285},
        {TWindowValue::FilterBar, 100},  {TWindowValue::LayoutsBar, 100},   {TWindowValue::FavoritesBar, 100},
        {TWindowValue::FontSize1, 8},    {TWindowValue::FontSize2, 8}};
    QStringList applied;

    int windowValue(TWindowValue w) const override { return values.at(w); }
    void setWindowValue(TWindowValue w, int v) override { values[w] = v; }
    void applyShowLongPaths(bool on) override { applied << QStringLiteral("longpaths=%1").arg(on); }
    void applyDualPanes(bool on) override { applied << QStringLiteral("dualpanes=%1").arg(on); }
    void applyShowTaskBarButton(bool on) override { applied << QStringLiteral("taskbar=%1").arg(on); }
    void applyShowHiddenFiles(bool on) override { applied << QStringLiteral("hidden=%1").arg(on); }
    void applyAlwaysOnTop(bool on) override { applied << QStringLiteral("topmost=%1").arg(on); }
    void applyInactiveColor(int c) override { applied << QStringLiteral("colour=%1").arg(c); }
};
