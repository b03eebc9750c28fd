/*
 * Checks that a Signal calls its subscribers in the order they subscribed, passing the published
 * arguments, and that a subscriber stops hearing once its Subscription is destroyed or cancelled.
 * Inside a callback, a cancel takes effect at once, while a new subscription is heard only from
 * the next Publish. A Subscription can be moved, and it can be cancelled after its Signal is gone.
 */
#include "base/signal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace cz {
namespace {

TEST(Signal, SubscribersHearInOrderUntilTheirSubscriptionGoes) {
  Signal<int, std::string> signal;
  std::vector<std::string> heard;
  Subscription first =
      signal.Subscribe([&](int n, const std::string& s) { heard.push_back("a" + s + std::to_string(n)); });
  {
    Subscription second =
        signal.Subscribe([&](int n, const std::string&) { heard.push_back("b" + std::to_string(n)); });
    signal.Publish(1, "x");
  }
  // second was destroyed when its scope closed, so from here on only first hears.
  signal.Publish(2, "y");
  first.Cancel();
  signal.Publish(3, "z");
  EXPECT_EQ(heard, (std::vector<std::string>{"ax1", "b1", "ay2"}));
}

TEST(Signal, ASubscriberCancelledDuringAPublishIsNotCalledAndOneAddedWaitsForTheNext) {
  Signal<> signal;
  std::vector<std::string> heard;
  Subscription second, added;
  bool addedOnce = false;
  Subscription first = signal.Subscribe([&] {
    heard.push_back("first");
    // On the second Publish this cancels an already cancelled subscription, and that must do
    // nothing.
    second.Cancel();
    if (!addedOnce) {
      addedOnce = true;
      added = signal.Subscribe([&] { heard.push_back("added"); });
    }
  });
  second = signal.Subscribe([&] { heard.push_back("second"); });
  signal.Publish();
  EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
  signal.Publish();
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "added"}));
}

TEST(Signal, ASubscriptionMayOutliveItsSignalAndMovesItsOwnership) {
  std::optional<Signal<int>> signal(std::in_place);
  int heard = 0;
  Subscription moved;
  {
    Subscription s = signal->Subscribe([&](int n) { heard += n; });
    // Destroying the moved-from s at the end of this scope must not end the subscription that
    // moved now holds.
    moved = std::move(s);
  }
  signal->Publish(5);
  EXPECT_EQ(heard, 5) << "the moved-to subscription keeps listening";
  signal.reset();
  moved.Cancel();  // nothing left to cancel from
  SUCCEED();
}

}  // namespace
}  // namespace cz
