// What a file thumbnail costs by its source: a fresh thumbnail of the desktop's cache against
// decoding the photo itself (scaled while decoding, as the stand-in does, and whole). Compare
// the figures as ratios within one run.
#include "platform/FileThumbnails.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Fixture
{
    Fixture()
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        photo = dir.filePath(QStringLiteral("photo.jpg"));
        QImage image(QSize(4000, 3000), QImage::Format_RGB32);
        QPainter painter(&image);
        for (int i = 0; i < 40; ++i)
            painter.fillRect(QRect(i * 100, 0, 100, 3000), QColor::fromHsv(i * 9, 200, 200));
        painter.end();
        image.save(photo, "jpg", 90);
        document = dir.filePath(QStringLiteral("document.odt"));
        QFile file(document);
        file.open(QIODevice::WriteOnly);
        file.write("PK");
        file.close();
        // The desktop's thumbnailer has already made the document's large thumbnail.
        const QString cached = platform::thumbnailCachePath(document, QStringLiteral("large"));
        QDir().mkpath(QFileInfo(cached).path());
        QImage thumbnail = image.scaled(256, 192);
        thumbnail.setText(QStringLiteral("Thumb::URI"), platform::thumbnailURI(document));
        thumbnail.setText(
            QStringLiteral("Thumb::MTime"), QString::number(QFileInfo(document).lastModified().toSecsSinceEpoch()));
        thumbnail.save(cached, "png");
    }
    QTemporaryDir dir;
    QString photo;
    QString document;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void CachedThumbnail(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::fileContentThumbnail(fixture().document, QSize(256, 256), false));
}
BENCHMARK(CachedThumbnail)->Unit(benchmark::kMillisecond);

void PhotoScaledWhileDecoding(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::fileContentThumbnail(fixture().photo, QSize(256, 256), false));
}
BENCHMARK(PhotoScaledWhileDecoding)->Unit(benchmark::kMillisecond);

void PhotoDecodedWholeThenScaled(benchmark::State &state)
{
    for (auto _ : state) {
        QImageReader reader(fixture().photo);
        benchmark::DoNotOptimize(reader.read().scaled(256, 256, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(PhotoDecodedWholeThenScaled)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
