// settings.xml: any file loads without harm, and what a load leaves is saved and
// loaded again unchanged (switches, last layout, window geometry and font sizes).

#include "fuzzsupport.h"
#include "stores/tvorlasettings.h"

#include <map>

using Settings = TVorlaSettings;

namespace {

// Keeps the window values a load pushes, as the main window would.
class Host : public SettingsHost {
public:
    int windowValue(WindowValue which) const override
    {
        const auto it = m_values.find(which);
        if (it != m_values.end())
            return it->second;
        // A pane always has a font size: the one it starts with.
        return which == WindowValue::FontSize1 || which == WindowValue::FontSize2
                   ? fontsize::Default
                   : 0;
    }
    void setWindowValue(WindowValue which, int value) override { m_values[which] = value; }
    void applyShowLongPaths(bool) override {}
    void applyDualPanes(bool) override {}
    void applyShowTaskBarButton(bool) override {}
    void applyShowHiddenFiles(bool) override {}
    void applyAlwaysOnTop(bool) override {}

private:
    std::map<WindowValue, int> m_values;
};

QByteArray loadedText(const QString& path)
{
    Host host;
    Settings settings(&host);
    settings.Init(path); // the file exists: only the defaults are set
    settings.Load(path);
    return settings.documentText();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::scratchFile(QStringLiteral("settings.xml"));
    fuzz::writeFile(path, fuzz::bytes(data, size));
    const QByteArray saved = loadedText(path);
    fuzz::writeFile(path, saved);
    FUZZ_CHECK(loadedText(path) == saved, saved);
    fuzz::removeKeptCopies(path);
    return 0;
}
