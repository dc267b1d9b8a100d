// Event: order, changes of the subscriber list while it fires, and RAII tokens.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Event.h"

namespace engine_test {
namespace {

TEST(EventTest, FiresInSubscriptionOrderWithTheArguments)
{
    engine::Event<int, const std::string&> e;
    std::vector<std::string> seen;
    e.Add([&](int n, const std::string& s) { seen.push_back("a" + std::to_string(n) + s); });
    e.Add([&](int n, const std::string& s) { seen.push_back("b" + std::to_string(n) + s); });
    e.Add([&](int n, const std::string& s) { seen.push_back("c" + std::to_string(n) + s); });
    e(1, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"a1x", "b1x", "c1x"}));
    engine::Event<> empty;
    empty();  // no subscribers: nothing happens
}

TEST(EventTest, UnsubscribingDuringAFireTakesEffectAtOnce)
{
    engine::Event<> e;
    std::vector<std::string> seen;
    std::uint64_t idB = 0, idSelf = 0;
    e.Add([&] {
        seen.push_back("a");
        e.Remove(idB);  // b comes later in this fire: not called
    });
    idB = e.Add([&] { seen.push_back("b"); });
    idSelf = e.Add([&] {
        seen.push_back("self");
        EXPECT_TRUE(e.Remove(idSelf));  // its own callable stays alive until the fire ends
        seen.push_back("self after");
    });
    e.Add([&] { seen.push_back("d"); });
    e();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "self", "self after", "d"}));
    EXPECT_EQ(e.Count(), 2u);
    EXPECT_FALSE(e.Remove(idB));
    seen.clear();
    e();
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "d"}));
}

TEST(EventTest, SubscribingDuringAFireIsCalledFromTheNextFire)
{
    engine::Event<> e;
    std::vector<std::string> seen;
    bool added = false;
    e.Add([&] {
        seen.push_back("a");
        if (!added) {
            added = true;
            // Enough handlers to move the storage of a vector.
            for (int i = 0; i < 40; ++i) e.Add([&seen, i] { seen.push_back("n" + std::to_string(i)); });
        }
    });
    e();
    EXPECT_EQ(seen, std::vector<std::string>{"a"});
    seen.clear();
    e();
    ASSERT_EQ(seen.size(), 41u);
    EXPECT_EQ(seen[1], "n0");
    EXPECT_EQ(seen[40], "n39");
}

TEST(EventTest, ClearDuringAFireStopsTheRest)
{
    engine::Event<> e;
    int calls = 0;
    e.Add([&] {
        ++calls;
        e.Clear();
    });
    e.Add([&] { ++calls; });
    e();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(e.Empty());
}

TEST(EventTest, ASubscriptionTokenMayOutliveItsEventOrDieFirst)
{
    int calls = 0;
    engine::Subscription outlives;
    {
        engine::Event<> e;
        {
            engine::Subscription scoped = e.Subscribe([&] { ++calls; });
            EXPECT_TRUE(scoped.Active());
            e();
        }
        e();  // the token's end unsubscribed it
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(e.Empty());
        outlives = e.Subscribe([&] { ++calls; });
        e();
        EXPECT_EQ(calls, 2);
    }
    EXPECT_FALSE(outlives.Active());
    outlives.Reset();  // the event is gone: nothing to do

    // Moving a token moves the subscription; a token dropped while firing unsubscribes.
    engine::Event<> e;
    auto token = std::make_unique<engine::Subscription>();
    *token = e.Subscribe([&] { token.reset(); });
    engine::Subscription moved = e.Subscribe([&] { ++calls; });
    engine::Subscription target = std::move(moved);
    EXPECT_FALSE(moved.Active());
    e();
    EXPECT_EQ(token, nullptr);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(e.Count(), 1u);
}

}  // namespace
}  // namespace engine_test

TEST(EventTest, AHandlerThatThrowsEndsTheFireCleanly)
{
    engine::Event<> e;
    int calls = 0;
    auto first = e.Add([&] {
        ++calls;
        throw std::runtime_error("boom");
    });
    EXPECT_THROW(e.Invoke(), std::runtime_error);
    // The event is no longer firing: removal takes effect and the next fire runs.
    EXPECT_TRUE(e.Remove(first));
    EXPECT_EQ(e.Count(), 0u);
    e.Add([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 2);
}
