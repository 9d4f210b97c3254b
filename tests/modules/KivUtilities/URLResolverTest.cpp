#include "modules/KivUtilities/URLResolver.h"

#include "platform/Bookmark.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <thread>

using KivUtilities::URLResolver;

namespace {

// A resolution that answers only when the test lets it: a volume that does not answer.
// Its state is shared with the resolutions, which may outlive the test's use of it.
class HangingResolution
{
public:
    URLResolver::Resolution resolution() const
    {
        return [state = m_state](const QByteArray &) -> std::optional<QUrl> {
            ++state->calls;
            std::unique_lock guard(state->lock);
            state->released.wait(guard, [&] { return state->isReleased; });
            ++state->finished;
            return QUrl::fromLocalFile(QStringLiteral("/late/answer"));
        };
    }
    void release() const
    {
        {
            const std::lock_guard guard(m_state->lock);
            m_state->isReleased = true;
        }
        m_state->released.notify_all();
    }
    int calls() const { return m_state->calls.load(); }
    int finished() const { return m_state->finished.load(); }
    ~HangingResolution() { release(); }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable released;
        bool isReleased = false;
        std::atomic<int> calls = 0;
        std::atomic<int> finished = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

TEST(URLResolver, ResolvesTheBookmarkOfAnExistingFile)
{
    const QString path = QDir(testing_support::temporaryRoot()).filePath(QStringLiteral("note.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto bookmark = platform::Bookmark::create(path);
    ASSERT_TRUE(bookmark);

    URLResolver resolver;
    EXPECT_EQ(resolver.resolve(*bookmark, 30), QUrl::fromLocalFile(path));
    EXPECT_FALSE(resolver.isStuck(*bookmark));
}

TEST(URLResolver, MarksDataThatFailsAndAnswersItAtOnceLater)
{
    std::atomic<int> calls = 0;
    URLResolver resolver([&calls](const QByteArray &data) { return ++calls, URLResolver::resolveBookmark(data); });
    const QByteArray corrupt("not a bookmark");
    EXPECT_FALSE(resolver.resolve(corrupt, 30));
    EXPECT_TRUE(resolver.isStuck(corrupt));
    EXPECT_EQ(calls.load(), 1);

    // Equal bytes in another buffer are the same bookmark: no second resolution.
    const QByteArray copy(corrupt.constData(), corrupt.size());
    EXPECT_FALSE(resolver.resolve(copy, 30));
    EXPECT_EQ(calls.load(), 1);

    // Resolving now tries again and marks again.
    EXPECT_FALSE(resolver.resolveNow(copy, 30));
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(resolver.stuckURLs().size(), 2);
}

TEST(URLResolver, AbandonsAResolutionThatHangs)
{
    HangingResolution hanging;
    URLResolver resolver(hanging.resolution());
    const QByteArray bookmark("bookmark of a hanging volume");

    // The call comes back although the resolution never answers.
    EXPECT_FALSE(resolver.resolve(bookmark, 0.05));
    EXPECT_TRUE(resolver.isStuck(bookmark));
    EXPECT_EQ(hanging.calls(), 1);

    // A later success does not take the mark away, and is not asked for again.
    hanging.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return hanging.finished() == 1; }));
    EXPECT_FALSE(resolver.resolve(bookmark, 30));
    EXPECT_TRUE(resolver.isStuck(bookmark));
    EXPECT_EQ(hanging.calls(), 1);
}

TEST(URLResolver, ATimeOutOfZeroDoesNotWaitForAResolutionUnderWay)
{
    HangingResolution hanging;
    URLResolver resolver(hanging.resolution());
    EXPECT_FALSE(resolver.resolveNow(QByteArray("a"), 0));
    EXPECT_TRUE(resolver.isStuck(QByteArray("a")));
}

TEST(URLResolver, IsSafeFromSeveralThreads)
{
    HangingResolution hanging;
    URLResolver resolver(hanging.resolution());
    std::vector<std::thread> callers;
    std::atomic<int> answered = 0;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&resolver, &answered, i] {
            const QByteArray bookmark = QByteArray::number(i % 4);
            for (int round = 0; round < 3; ++round) {
                if (!resolver.resolve(bookmark, 0.01))
                    ++answered;
                resolver.isStuck(bookmark);
            }
        });
    }
    for (std::thread &caller : callers)
        caller.join();
    EXPECT_EQ(answered.load(), 24);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(resolver.isStuck(QByteArray::number(i)));
}

} // namespace
