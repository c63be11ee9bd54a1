/*
 * Fakes the main window for store and dialog tests by implementing both host interfaces. The store
 * reads and writes window values through the values map, and each apply call is recorded as a text
 * entry in applied, so a test can compare what was applied.
 */
#pragma once
// A stand-in for the main window in tests of the stores and dialogs.

#include "stores/tvorlaprefs.h"
#include "stores/tvorlasettings.h"

#include <QStringList>
#include <map>

// Stands in for the main window: records what the store writes into it.
class FakeWindow : public SettingsHost, public PrefsHost {
public:
    // windowValue uses at(), which throws std::out_of_range for a key missing here, while
    // setWindowValue's operator[] adds any key it is given.
    std::map<WindowValue, int> values{
        {WindowValue::Left, 175},         {WindowValue::Top, 174},
        {WindowValue::Width, 600},        {WindowValue::Height, 450},
        {WindowValue::Splitter, 287},     {WindowValue::PathToolbar, 285},
        {WindowValue::FilterBar, 100},    {WindowValue::LayoutsBar, 100},
        {WindowValue::FavoritesBar, 100}, {WindowValue::FontSize1, 8},
        {WindowValue::FontSize2, 8}};
    // One entry per apply call, in call order, each as a name, "=" and the value passed.
    QStringList applied;

    int windowValue(WindowValue w) const override { return values.at(w); }
    void setWindowValue(WindowValue w, int v) override { values[w] = v; }
    void applyShowLongPaths(bool on) override { applied << QStringLiteral("longpaths=%1").arg(on); }
    void applyDualPanes(bool on) override { applied << QStringLiteral("dualpanes=%1").arg(on); }
    void applyShowTaskBarButton(bool on) override
    {
        applied << QStringLiteral("taskbar=%1").arg(on);
    }
    void applyShowHiddenFiles(bool on) override { applied << QStringLiteral("hidden=%1").arg(on); }
    void applyAlwaysOnTop(bool on) override { applied << QStringLiteral("topmost=%1").arg(on); }
    void applyInactiveColor(int c) override { applied << QStringLiteral("colour=%1").arg(c); }
};
