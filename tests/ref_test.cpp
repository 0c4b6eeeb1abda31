// Lifetime: reference counts, autorelease pools, RefPtr, create() and RefVector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/CreateFunc.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

namespace {

// Records its destruction in a log the test owns.
class Tracked : public engine::Ref {
 public:
  Tracked() = default;
  Tracked(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
  // A default-made object has no log, so it dies silently. The pushed name is the tests' proof of
  // destruction and of its order, and the vector must outlive each object that points to it.
  ~Tracked() override {
    if (log_) log_->push_back(name_);
  }
  // Log and name are stored even when the call is to fail, so the deletion after a failed init
  // still shows up in the log.
  bool init(std::vector<std::string>* log, const std::string& name, bool succeed) {
    log_ = log;
    name_ = name;
    return succeed;
  }
  // The pool holds the only reference to the result: a caller that wants it past the next drain
  // must retain it first.
  static Tracked* make(std::vector<std::string>* log, const std::string& name) {
    return static_cast<Tracked*>((new Tracked(log, name))->autorelease());
  }

 private:
  std::vector<std::string>* log_ = nullptr;
  std::string name_;
};

// create() through the macro, with a constructor nobody else may call.
class Guarded : public engine::Ref {
 public:
  WF_CREATE_FUNC(Guarded)
  bool init() { return true; }

 protected:
  Guarded() = default;
};

TEST(AutoreleasePool, DrainFreesUnretainedAndKeepsRetained) {
  std::vector<std::string> log;
  // Declared after the log, so it is destroyed first and the objects it frees still write to a
  // living vector.
  engine::AutoreleasePool pool;
  Tracked* loose = Tracked::make(&log, "loose");
  Tracked* kept = Tracked::make(&log, "kept");
  // The count goes to 2, one for the pool and one for this test. The drain takes the pool's share
  // and leaves 1.
  kept->retain();
  EXPECT_EQ(pool.size(), 2u);
  EXPECT_TRUE(pool.contains(loose));

  engine::drainCurrentPool();
  EXPECT_EQ(log, std::vector<std::string>{"loose"});
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_EQ(kept->getReferenceCount(), 1u);

  kept->release();
  EXPECT_EQ(log, (std::vector<std::string>{"loose", "kept"}));
}

TEST(AutoreleasePool, ScopedPoolsNestAndTakeOnlyTheirOwnObjects) {
  std::vector<std::string> log;
  engine::AutoreleasePool outer;
  Tracked::make(&log, "outer");
  {
    engine::AutoreleasePool inner;
    EXPECT_EQ(&engine::PoolManager::getInstance().getCurrentPool(), &inner);
    Tracked::make(&log, "inner");
  }
  EXPECT_EQ(log, std::vector<std::string>{"inner"});
  // The end of the inner scope makes the outer pool current again, with its own object still
  // waiting in it.
  EXPECT_EQ(&engine::PoolManager::getInstance().getCurrentPool(), &outer);
  EXPECT_EQ(outer.size(), 1u);
}

// A destructor that autoreleases: the object lands in the pool being drained.
class Spawner : public engine::Ref {
 public:
  explicit Spawner(std::vector<std::string>* log) : log_(log) {}
  // Runs while the pool is releasing its objects, so the new object is added to a pool that is in
  // the middle of a drain.
  ~Spawner() override { Tracked::make(log_, "spawned"); }

 private:
  std::vector<std::string>* log_;
};

TEST(AutoreleasePool, ObjectsAutoreleasedDuringADrainWaitForTheNextOne) {
  std::vector<std::string> log;
  {
    engine::AutoreleasePool pool;
    (new Spawner(&log))->autorelease();
    // Frees the Spawner, which itself logs nothing. The object its destructor made stays behind as
    // the single entry.
    pool.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pool.size(), 1u);
  }  // a scoped pool drains until it is empty
  EXPECT_EQ(log, std::vector<std::string>{"spawned"});
}

TEST(RefPtr, RetainsCopiesAdoptsAndReleases) {
  std::vector<std::string> log;
  engine::AutoreleasePool pool;
  {
    engine::RefPtr<Tracked> a(Tracked::make(&log, "a"));
    EXPECT_EQ(a->getReferenceCount(), 2u);  // pool + handle
    engine::RefPtr<Tracked> copy = a;
    EXPECT_EQ(a->getReferenceCount(), 3u);
    // A move hands the reference over without touching the count: 3 is still pool, first handle
    // and this one.
    engine::RefPtr<Tracked> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(a->getReferenceCount(), 3u);
    moved = moved;  // self-assignment keeps the object
    EXPECT_EQ(a->getReferenceCount(), 3u);
    moved.reset();
    // After the reset two references are left, the pool's and the first handle's, so clearing the
    // pool brings the count to 1 and destroys nothing.
    pool.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->getReferenceCount(), 1u);
  }
  EXPECT_EQ(log, std::vector<std::string>{"a"});

  {
    // adopt takes over the +1 of `new` without another retain.
    auto owned = engine::RefPtr<Tracked>::adopt(new Tracked(&log, "adopted"));
    EXPECT_EQ(owned->getReferenceCount(), 1u);
    engine::RefPtr<engine::Ref> base = owned;  // converts to a base handle
    EXPECT_EQ(owned->getReferenceCount(), 2u);
    EXPECT_TRUE(base == owned.get());
  }
  EXPECT_EQ(log.back(), "adopted");
}

TEST(CreateFunc, FailedInitDeletesAndReturnsNullSuccessIsAutoreleased) {
  std::vector<std::string> log;
  engine::AutoreleasePool pool;
  // The object never reaches the pool: it is deleted inside the call, so its name is logged before
  // any drain.
  EXPECT_EQ(engine::createAutoreleased<Tracked>(&log, "failed", false), nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"failed"});
  EXPECT_EQ(pool.size(), 0u);

  Tracked* made = engine::createAutoreleased<Tracked>(&log, "made", true);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getReferenceCount(), 1u);
  EXPECT_TRUE(pool.contains(made));

  Guarded* guarded = Guarded::create();
  ASSERT_NE(guarded, nullptr);
  EXPECT_TRUE(pool.contains(guarded));
}

TEST(RefVector, HoldsAReferenceOnEachElement) {
  std::vector<std::string> log;
  engine::AutoreleasePool pool;
  Tracked* a = Tracked::make(&log, "a");
  Tracked* b = Tracked::make(&log, "b");
  Tracked* c = Tracked::make(&log, "c");
  {
    engine::RefVector<Tracked> list;
    list.pushBack(a);
    list.pushBack(c);
    // Inserting at index 1 moves the later element up: a, c becomes a, b, c.
    list.insert(1, b);
    list.pushBack(nullptr);  // refused, logged
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(1), b);
    EXPECT_EQ(list.at(7), nullptr);
    EXPECT_EQ(list.getIndex(c), 2);
    pool.clear();  // the list keeps them alive
    EXPECT_TRUE(log.empty());

    // Copying the list retains each element again, so the counts go from 1 to 2 and either list
    // can drop an element without destroying it.
    engine::RefVector<Tracked> copy = list;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_TRUE(list.erase(a));
    EXPECT_FALSE(list.contains(a));
    EXPECT_EQ(a->getReferenceCount(), 1u);
    // The copy held the last reference to a, which dies here. The elements b and c fall to 1, held
    // by the first list.
    copy.clear();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    list.eraseAt(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
