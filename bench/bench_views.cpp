// Grouping and scrolling 100,000 items in the icon-like views: the longest time the UI
// thread spends on one step, in milliseconds (the target is at most 50).

#include "../tests/unit/smallfoldermodel.h"
#include "panes/itemgridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int Items = 100000;
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList types{QStringLiteral("PNG 图像"), QStringLiteral("文本文档"), QStringLiteral("文件夹"),
                            QStringLiteral("JPEG 图像"), QString()};
    QList<SmallItem> items;
    items.reserve(Items);
    for (int i = 0; i < Items; ++i)
        items.append(SmallItem(QStringLiteral("file%1").arg(i), qint64(i) * 977 % 5000000,
                               now.addSecs(-qint64(i) * 613), types[i % types.size()]));
    std::unique_ptr<QStandardItemModel> model(makeFolderModel(items));

    ItemGridView view;
    view.setModel(model.get());
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();

    double worstGroup = 0;
    QElapsedTimer t;
    for (int column : {FolderColumn::Name, FolderColumn::Size, FolderColumn::Modified, FolderColumn::Type}) {
        t.start();
        view.setGrouping(true, column);
        view.viewport()->repaint();
        worstGroup = std::max(worstGroup, t.nsecsElapsed() / 1e6);
    }

    double worstScroll = 0;
    for (int mode : {PaneView::LargeIcons, PaneView::Thumbnails, PaneView::Tiles, PaneView::Filmstrip,
                     PaneView::Grid, PaneView::SmallIcons}) {
        view.setMode(mode);
        QScrollBar* bar = mode == PaneView::Filmstrip ? view.horizontalScrollBar() : view.verticalScrollBar();
        const int step = std::max(1, bar->maximum() / 100);
        for (int v = 0; v <= bar->maximum(); v += step) {
            t.start();
            bar->setValue(v);
            view.viewport()->repaint();
            worstScroll = std::max(worstScroll, t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("views_group_100k_max_ui_stall_ms: %.1f\n", worstGroup);
    std::printf("views_scroll_100k_max_ui_stall_ms: %.1f\n", worstScroll);
    return 0;
}
