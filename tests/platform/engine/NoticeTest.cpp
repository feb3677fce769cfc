// Notices and their subscriptions: order, dropping a subscription, changes made by a
// callback during an emission, and a notice that goes away before its subscribers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Notice.h"

namespace kerbside {
namespace {

TEST(NoticeTest, CallsSubscribersInOrderWithTheArguments) {
  Notice<int> notice;
  std::vector<int> calls;
  Subscription a = notice.Subscribe([&](int v) { calls.push_back(v); });
  Subscription b = notice.Subscribe([&](int v) { calls.push_back(v * 10); });
  notice.Emit(3);
  EXPECT_EQ(calls, (std::vector<int>{3, 30}));
  EXPECT_EQ(notice.subscriberCount(), 2u);
}

TEST(NoticeTest, DroppingASubscriptionDisconnectsIt) {
  Notice<> notice;
  int calls = 0;
  {
    Subscription s = notice.Subscribe([&] { ++calls; });
    notice.Emit();
    EXPECT_TRUE(s.connected());
  }
  notice.Emit();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(notice.subscriberCount(), 0u);

  Subscription moved;
  {
    Subscription s = notice.Subscribe([&] { ++calls; });
    moved = std::move(s);
  }
  notice.Emit();
  EXPECT_EQ(calls, 2) << "a moved subscription stays connected";
  moved.Disconnect();
  moved.Disconnect();
  notice.Emit();
  EXPECT_EQ(calls, 2);
}

TEST(NoticeTest, ACallbackMayDisconnectItselfOthersOrSubscribeMore) {
  Notice<> notice;
  std::vector<int> calls;
  std::optional<Subscription> first, second, late;
  first = notice.Subscribe([&] {
    calls.push_back(1);
    first.reset();   // itself, while running
    second.reset();  // the next one: not called in this emission
    if (!late) late = notice.Subscribe([&] { calls.push_back(3); });
  });
  second = notice.Subscribe([&] { calls.push_back(2); });
  notice.Emit();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  notice.Emit();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(NoticeTest, ASubscriptionOutlivingItsNoticeIsHarmless) {
  Subscription s;
  {
    auto notice = std::make_unique<Notice<>>();
    s = notice->Subscribe([] {});
    notice->Clear();
    EXPECT_FALSE(s.connected());
    s = notice->Subscribe([] {});
  }
  EXPECT_FALSE(s.connected());
  s.Disconnect();
}

}  // namespace
}  // namespace kerbside
