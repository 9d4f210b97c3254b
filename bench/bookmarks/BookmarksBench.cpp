// Resolving a file bookmark, as every read of a file resource's path does, in a folder of
// 20,000 files:
//
//   Stat: one stat of a file of the folder, the floor.
//   AtItsPath: the item is where it was bookmarked.
//   AfterAtomicSave: a new file was written at the path (another inode).
//   Renamed: the item was renamed inside its folder (the folder is searched once, then the
//     answer is remembered until the folder changes).
//   Gone: the item is not in the folder any more (likewise).
//   RenamedSearchedEachTime: the search itself, which the remembered answer spares.
//
// Compare the figures as ratios to Stat within one run.

#include "platform/Bookmark.h"
#include "platform/FileIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/stat.h>

namespace {

constexpr int fileCount = 20000;

struct Folder
{
    QTemporaryDir dir;
    QString item;

    Folder()
    {
        for (int i = 0; i < fileCount; ++i) {
            QFile file(dir.filePath(QStringLiteral("file-%1.txt").arg(i)));
            (void)file.open(QIODevice::WriteOnly);
        }
        item = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(item);
        (void)file.open(QIODevice::WriteOnly);
        file.write("notes");
    }
};

void BM_Stat(benchmark::State &state)
{
    Folder folder;
    const QByteArray path = QFile::encodeName(folder.item);
    for (auto _ : state) {
        struct stat info
        {
        };
        benchmark::DoNotOptimize(::stat(path.constData(), &info));
    }
}

enum Case { AtItsPath, AfterAtomicSave, Renamed, Gone };

void BM_Resolve(benchmark::State &state)
{
    Folder folder;
    const QByteArray data = *platform::Bookmark::create(folder.item);
    switch (Case(state.range(0))) {
    case AtItsPath:
        break;
    case AfterAtomicSave: {
        QFile::rename(folder.item, folder.item + QStringLiteral("~"));
        QFile file(folder.item);
        (void)file.open(QIODevice::WriteOnly);
        break;
    }
    case Renamed:
        QFile::rename(folder.item, folder.dir.filePath(QStringLiteral("notes (old).txt")));
        break;
    case Gone:
        QFile::remove(folder.item);
        break;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::Bookmark::resolve(data));
}

void BM_RenamedSearchedEachTime(benchmark::State &state)
{
    Folder folder;
    const auto identity = platform::fileIdentity(folder.item);
    QFile::rename(folder.item, folder.dir.filePath(QStringLiteral("notes (old).txt")));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::findInFolder(folder.dir.path(), *identity, QString()));
}

BENCHMARK(BM_Stat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Resolve)
    ->ArgName("case")
    ->Arg(AtItsPath)
    ->Arg(AfterAtomicSave)
    ->Arg(Renamed)
    ->Arg(Gone)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenamedSearchedEachTime)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The bookmark code remembers a search only on the thread of an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
