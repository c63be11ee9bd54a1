// The filter's cost. Matching a million real-looking names against a handful of masks,
// against glibc's fnmatch (FNM_CASEFOLD, C locale) on the same names with the same
// patterns; and listing a folder of a million entries with a filter in force against the
// same listing without one (a filter that every entry passes, so that both listings show
// the same rows and only the matching differs), in processor time beside the clock's.
// Prints one "name: value" line per figure.

#include "filter/panefilter.h"
#include "shell/folderlister.h"
#include "shell/foldermodel.h"
#include "shell/foldersortmodel.h"

#include "benchsupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <fnmatch.h>
#include <random>
#include <vector>

namespace {

using namespace bench;

// Names as folders hold them: camera pictures, documents, sources, libraries, dot
// files, Chinese names, names with spaces and brackets.
std::vector<QByteArray> realLookingNames(int count)
{
    static const char* const words[] = {"report", "Invoice", "notes", "draft",   "backup", "README",
                                        "main",   "config",  "Photo", "holiday", "budget", "final"};
    static const char* const chinese[] = {"年度报告", "会议记录", "照片",
                                          "发票",     "项目计划", "新建文件夹"};
    static const char* const suffixes[] = {".txt", ".jpg", ".JPG",    ".pdf", ".docx", ".cpp",
                                           ".h",   ".png", ".tar.gz", ".mp3", "",      ".xlsx"};
    std::mt19937 random(20240601);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<QByteArray> names;
    names.reserve(size_t(count));
    char buffer[160];
    for (int i = 0; i < count; ++i) {
        const char* suffix = suffixes[pick(12)];
        switch (pick(8)) {
        case 0:
            std::snprintf(buffer, sizeof buffer, "IMG_20%02d%02d%02d_%06d%s", 10 + pick(15),
                          1 + pick(12), 1 + pick(28), pick(240000), pick(2) ? ".jpg" : ".JPG");
            break;
        case 1:
            std::snprintf(buffer, sizeof buffer, "DSC%05d.JPG", pick(100000));
            break;
        case 2:
            std::snprintf(buffer, sizeof buffer, "%s-%s-%d%s", words[pick(12)], words[pick(12)],
                          2000 + pick(25), suffix);
            break;
        case 3:
            std::snprintf(buffer, sizeof buffer, "%s%d%s", chinese[pick(6)], 2000 + pick(25),
                          suffix);
            break;
        case 4:
            std::snprintf(buffer, sizeof buffer, "%s (copy %d)%s", words[pick(12)], pick(9),
                          suffix);
            break;
        case 5:
            std::snprintf(buffer, sizeof buffer, "lib%s.so.%d.%d", words[pick(12)], pick(9),
                          pick(20));
            break;
        case 6:
            std::snprintf(buffer, sizeof buffer, ".%s%s", words[pick(12)], pick(2) ? "rc" : "");
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "%s_%s_v%d%s", words[pick(12)], words[pick(12)],
                          pick(40), suffix);
            break;
        }
        names.emplace_back(buffer);
    }
    return names;
}

// Filters as typed, wrapped as the pane wraps them; fnmatch reads the same patterns.
const char* const Filters[] = {"txt",        "*.jp?", "[ab]",   "report*202?",
                               "IMG_20??0?", "报告",  "[!a-z]1"};

double matchOursMs(const std::vector<QByteArray>& names, long& matched)
{
    std::vector<std::shared_ptr<const WildcardMask>> masks;
    for (const char* filter : Filters)
        masks.push_back(WildcardMask::compile(PaneFilter::wrapped(QString::fromUtf8(filter))));
    const double cpu = threadCpuMs();
    matched = 0;
    for (const auto& mask : masks)
        for (const QByteArray& name : names)
            matched += mask->matchesUtf8(name);
    return threadCpuMs() - cpu;
}

double matchFnmatchMs(const std::vector<QByteArray>& names, long& matched)
{
    std::vector<QByteArray> patterns;
    for (const char* filter : Filters)
        patterns.push_back(PaneFilter::wrapped(QString::fromUtf8(filter)).toUtf8());
    const double cpu = threadCpuMs();
    matched = 0;
    for (const QByteArray& pattern : patterns)
        for (const QByteArray& name : names)
            matched += fnmatch(pattern.constData(), name.constData(), FNM_CASEFOLD) == 0;
    return threadCpuMs() - cpu;
}

double processCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Listing {
    double ms = 0;
    double cpuMs = 0; // both threads' processor time: what other programs on a busy
                      // machine do not add to
    int rows = 0;
};

// A full listing into the model the pane uses, sorted, as bench_listing measures it.
Listing list(const QByteArray& path, const PaneFilter* filter)
{
    FolderModel model;
    FolderSortModel sorted;
    sorted.setSourceModel(&model);
    if (filter)
        model.setAcceptHook([filter] { return filter->acceptFunction(); });
    QEventLoop loop;
    QObject::connect(&model, &FolderModel::enumFinished, &loop, &QEventLoop::quit);
    Listing result;
    QElapsedTimer clock;
    const double cpu = processCpuMs();
    clock.start();
    model.browse(ShellFolder::fromPath(path));
    loop.exec();
    result.ms = clock.nsecsElapsed() / 1e6;
    result.cpuMs = processCpuMs() - cpu;
    result.rows = sorted.rowCount();
    return result;
}

// The listing thread's share alone: reading, examining and accepting every entry, in
// processor time of the thread that reads.
double readMs(const QByteArray& path, const PaneFilter* filter)
{
    struct Counter : FolderLister::Sink {
        qsizetype n = 0;
        void items(QList<FolderItem>&& items) override { n += items.size(); }
    } sink;
    ListingRequest request;
    request.folder = ShellFolder::fromPath(path);
    if (filter)
        request.accept = filter->acceptFunction();
    const double cpu = threadCpuMs();
    FolderLister::run(request, sink);
    return threadCpuMs() - cpu;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool million = !app.arguments().contains(QStringLiteral("--no-1m"));

    // Matching, in processor time: the better of three runs each, taken in turns.
    std::setlocale(LC_ALL, "C");
    const std::vector<QByteArray> names = realLookingNames(1000000);
    double ours = 1e300, theirs = 1e300;
    long oursMatched = 0, theirsMatched = 0;
    for (int run = 0; run < 3; ++run) {
        ours = qMin(ours, matchOursMs(names, oursMatched));
        theirs = qMin(theirs, matchFnmatchMs(names, theirsMatched));
    }
    const double matches = double(names.size()) * double(std::size(Filters));
    figure("mask_match_ns", ours * 1e6 / matches);
    figure("fnmatch_ns", theirs * 1e6 / matches);
    figure("mask_match_vs_fnmatch", ours / theirs);
    // The counts may differ only where "?" meets a character of several bytes.
    std::fprintf(stderr, "matched: ours %ld, fnmatch %ld\n", oursMatched, theirsMatched);

    if (!million)
        return 0;
    QTemporaryDir dir(folderBase());
    const QByteArray path = makeFolder(QFile::encodeName(dir.path()), 1000000);
    // Every entry ("file_0000123.txt") passes: both listings show a million rows.
    PaneFilter filter;
    filter.setFilter(QStringLiteral("E_0*[0-9]"));
    Listing plain{1e300, 1e300}, filtered{1e300, 1e300};
    double plainRead = 1e300, filteredRead = 1e300;
    const auto keepBest = [](Listing& best, const Listing& run) {
        best.ms = qMin(best.ms, run.ms);
        best.cpuMs = qMin(best.cpuMs, run.cpuMs);
        best.rows = run.rows;
    };
    // The better of seven runs each, in turns that alternate which one goes first.
    for (int run = 0; run < 7; ++run) {
        for (int turn = 0; turn < 2; ++turn) {
            if ((run + turn) % 2 == 0) {
                keepBest(plain, list(path, nullptr));
                plainRead = qMin(plainRead, readMs(path, nullptr));
            } else {
                keepBest(filtered, list(path, &filter));
                filteredRead = qMin(filteredRead, readMs(path, &filter));
            }
        }
    }
    if (plain.rows != filtered.rows)
        std::fprintf(stderr, "listed %d rows without the filter, %d with it\n", plain.rows,
                     filtered.rows);
    figure("list_1m_unfiltered_ms", plain.ms);
    figure("list_1m_filtered_ms", filtered.ms);
    figure("list_1m_unfiltered_cpu_ms", plain.cpuMs);
    figure("list_1m_filtered_cpu_ms", filtered.cpuMs);
    // Processor time decides: on a machine that other programs keep busy, the clock
    // mostly measures them.
    figure("filter_1m_vs_list", filtered.cpuMs / plain.cpuMs);
    figure("filter_1m_wall_vs_list", filtered.ms / plain.ms);
    figure("filter_1m_read_vs_read", filteredRead / plainRead);
    QDir(QFile::decodeName(path)).removeRecursively();
    return 0;
}
