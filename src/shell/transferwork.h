#pragma once
// Copying, moving and linking items into folders, on a job's worker thread.
//
// Copy: every item with its bytes, mode, times, links as links, extended attributes;
// files through FileCopier, so no partial file ever has a real name. Folders get their
// mode and times once their contents are in place.
// Move: a rename within a file system; across file systems a copy, after which each
// file's source is deleted only once the copy is flushed and its size checked, and
// each folder only once its contents are gone. Never the other way round.
// Link: a symbolic link to each item.
// A target name that exists is a conflict, asked through the job.

#include "shell/filecopier.h"
#include "shell/filejob.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <vector>

struct TransferItem {
    QByteArray source;       ///< absolute path
    QByteArray targetFolder; ///< absolute path of the folder it goes into
    QByteArray targetName;   ///< its name there
};

class TransferWork : public JobWork {
public:
    enum class Mode { Copy, Move, Link };
    TransferWork(Mode mode, QList<TransferItem> items);
    ~TransferWork() override;

    /// Folders missing on the way to a target folder are made (restoring from the trash).
    void setMakeTargetFolders(bool make) { m_makeTargetFolders = make; }
    /// Called on the worker thread once an item is through, with whether it was done completely.
    void setAfterItem(std::function<void(const TransferItem&, bool done)> fn)
    {
        m_afterItem = std::move(fn);
    }

    void run(JobContext& context) override;

private:
    struct Top;
    enum class Go { Create, Replace, Merge, Skip, Same, Stop, Failed };
    struct FolderToFinish {
        QByteArray targetPath;
        struct statx st;
        bool created;      // made by the job: gets mode and times; else merged into
        bool removeSource; // a move: the source folder goes once empty (by its path: a
                           // tree of many folders must not hold one descriptor each)
        QByteArray sourcePath;
        bool unitRoot;
    };

    void prepare(Top& top);
    void countTree(int dir, const QByteArray& name, const struct statx& st);
    void process(Top& top);
    void finishTop(Top& top);
    void complete(Top& top);

    Go resolve(Top& top, const DirRef& dstDir, const QByteArray& dstFolder, QByteArray& dstName,
               const QByteArray& srcPath, const struct statx& st, bool topLevel);
    void copyEntry(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                   const QByteArray& srcName, const struct statx& st, const DirRef& dstDir,
                   const QByteArray& dstFolder, QByteArray dstName, bool topLevel, bool unitRoot,
                   bool freshParent = false);
    void copyResolved(Top& top, Go go, const DirRef& srcDir, const QByteArray& srcPath,
                      const QByteArray& srcName, const struct statx& st, const DirRef& dstDir,
                      const QByteArray& dstPath, const QByteArray& dstName, bool topLevel,
                      bool unitRoot);
    void skipped(Top& top, const QByteArray& srcPath, const QByteArray& dstPath,
                 const struct statx& st, bool topLevel);
    void copyFolder(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                    const QByteArray& srcName, const struct statx& st, const DirRef& dstDir,
                    const QByteArray& dstPath, const QByteArray& dstName, bool merge, bool topLevel,
                    bool unitRoot);
    /// known: what the file was seen as; nullptr when it was not looked at yet.
    void copyRegular(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                     const QByteArray& srcName, const struct statx* known, const DirRef& dstDir,
                     const QByteArray& dstPath, const QByteArray& dstName, bool replace,
                     bool topLevel, bool unitRoot);
    void copyOther(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                   const QByteArray& srcName, const struct statx& st, const DirRef& dstDir,
                   const QByteArray& dstPath, const QByteArray& dstName, bool replace,
                   bool topLevel, bool unitRoot);
    void moveEntry(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                   const QByteArray& srcName, const struct statx& st, const DirRef& dstDir,
                   const QByteArray& dstFolder, QByteArray dstName, bool topLevel);
    void linkEntry(Top& top);

    /// A copied entry is in place: the source of a move goes, undo learns of it.
    void entryDone(Top& top, const DirRef& srcDir, const QByteArray& srcPath,
                   const QByteArray& srcName, const struct statx& st, const QByteArray& dstPath,
                   bool topLevel, bool unitRoot, const FileIdentity* made = nullptr,
                   bool replaced = false);
    void entryFailed(Top& top, const QByteArray& srcPath, int error, bool topLevel);

    Mode m_mode;
    QList<TransferItem> m_items;
    bool m_makeTargetFolders = false;
    std::function<void(const TransferItem&, bool)> m_afterItem;

    JobContext* m_context = nullptr;
    FileCopier* m_copier = nullptr;
    std::vector<Top> m_tops;
    bool m_stop = false;        // the target is full: nothing more is tried
    QSet<QByteArray> m_cleaned; // target folders rid of leftovers of earlier copies
    struct LinkTarget {
        QByteArray path;
        bool pending;
    };
    QHash<QPair<quint64, quint64>, LinkTarget>
        m_hardLinks; // (device, inode) of a source: its first copy
};
