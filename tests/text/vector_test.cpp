// Vector<T> and Array.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "lib/text/Array.h"
#include "lib/text/Fatal.h"
#include "lib/text/HashMap.h"
#include "lib/text/Vector.h"

using tv::Array;
using tv::String;
using tv::Vector;

namespace {

// Counts live objects: each constructor adds one and the destructor takes one away. The declared
// copy constructor suppresses the implicit move constructor, so a move of a Counted is a counted
// copy.
struct Counted {
  static int alive;
  int value = 0;
  Counted() { ++alive; }
  explicit Counted(int v) : value(v) { ++alive; }
  Counted(const Counted& o) : value(o.value) { ++alive; }
  ~Counted() { --alive; }
};
int Counted::alive = 0;

std::vector<int> Values(const Vector<Counted>& v) {
  std::vector<int> out;
  for (const Counted& c : v) out.push_back(c.value);
  return out;
}

// The inner block destroys the vector before the last check, which then finds any element that was
// not destroyed or was destroyed twice.
TEST(Vector, ElementsAreCreatedAndDestroyedWithTheirSlots) {
  {
    Vector<Counted> v;
    for (int i = 0; i < 5; ++i) v.Emplace(i);
    EXPECT_EQ(Counted::alive, 5);
    // The arguments are the first and the last index, both included, so the elements 1 and 2 go.
    v.Remove(1, 2);
    EXPECT_EQ(Values(v), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(Counted::alive, 3);
    // Growing from 3 to 5 creates two default elements with value 0; shrinking destroys the
    // surplus at once.
    v.SetCount(5);
    EXPECT_EQ(Values(v), (std::vector<int>{0, 3, 4, 0, 0}));
    v.SetCount(1);
    EXPECT_EQ(Counted::alive, 1);
    v.Remove(-3, 100);  // clipped
    EXPECT_TRUE(v.IsEmpty());
    // The temporary is gone at the end of this statement, so only the vector's own copy is
    // counted.
    v.Append(Counted(9));
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
}

// Callers may hold pointers to elements while others are inserted or removed. Odd steps insert 500
// elements in front, and Remove(0, 400) takes 401 of those, so the two watched elements stay in
// the vector.
TEST(Vector, ElementAddressesStayWhileOthersComeAndGo) {
  Vector<Counted> v;
  Counted* first = &v.Emplace(1);
  Counted* second = &v.Emplace(2);
  for (int i = 0; i < 1000; ++i) v.Insert(i % 2 ? 0 : v.Count(), Counted(100 + i));
  v.Remove(0, 400);
  EXPECT_EQ(first->value, 1);
  EXPECT_EQ(second->value, 2);
  bool found = false;
  // Reaching the element through iteration at the same address shows that it was not moved to
  // another place.
  for (Counted& c : v) found = found || &c == first;
  EXPECT_TRUE(found);
}

TEST(Vector, InsertAtFrontMiddleAndEnd) {
  Vector<Counted> v;
  v.Emplace(2);
  v.Insert(0, Counted(0));
  v.Insert(1, Counted(1));
  v.Insert(3, Counted(3));
  v.Insert(99, Counted(4));  // clipped to the end
  EXPECT_EQ(Values(v), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int i = 0; i < 3000; ++i) v.Insert(0, Counted(-1));
  EXPECT_EQ(v.Count(), 3005);
  EXPECT_EQ(v[3004].value, 4);
  // Index 2999 is included, so exactly the 3,000 elements inserted in front go and the first five
  // remain.
  v.Remove(0, 2999);
  EXPECT_EQ(Values(v), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Vector, CopiesAreDeep) {
  Vector<Counted> a;
  a.Emplace(1);
  a.Emplace(2);
  Vector<Counted> b(a);
  EXPECT_NE(&a[0], &b[0]);
  b[0].value = 7;
  EXPECT_EQ(a[0].value, 1);
  // The vector is its own source and grows meanwhile, so only the two elements present at the
  // start may be copied.
  b.AppendAll(b);
  EXPECT_EQ(Values(b), (std::vector<int>{7, 2, 7, 2}));
  a.Assign(b);
  EXPECT_EQ(Values(a), (std::vector<int>{7, 2, 7, 2}));
  Vector<Counted> moved(std::move(a));
  EXPECT_EQ(moved.Count(), 4);
  EXPECT_EQ(a.Count(), 0);  // NOLINT: the moved-from state is defined
}

TEST(Vector, SortAndFind) {
  Vector<Counted> v;
  for (int x : {5, 3, 9, 1}) v.Emplace(x);
  v.Sort([](const Counted& a, const Counted& b) { return a.value < b.value; });
  EXPECT_EQ(Values(v), (std::vector<int>{1, 3, 5, 9}));
  // The unary plus turns the lambda into a function pointer, which covers the comparator that
  // returns a negative, zero or positive int. The call above passes a less-than test that returns
  // bool.
  v.Sort(+[](const Counted& a, const Counted& b) { return b.value - a.value; });
  EXPECT_EQ(Values(v), (std::vector<int>{9, 5, 3, 1}));
  // Find takes an index, not a value, and returns null outside the range where operator[] would
  // end the process.
  EXPECT_EQ(v.Find(4), nullptr);
  EXPECT_EQ(v.Find(-1), nullptr);
  EXPECT_EQ(v.Find(0)->value, 9);
}

TEST(VectorTypeNames, ReadableNames) {
  EXPECT_STREQ(Vector<String>::TypeName(), "String");
  EXPECT_STREQ(Vector<Array>::TypeName(), "Array<String>");
  EXPECT_STREQ((Vector<tv::List<tv::Bucket<bool, String>>>::TypeName()), "List<Bucket<bool,String>>");
}

#if TV_DEATH_TESTS
// EXPECT_EXIT matches what the child process writes to stderr, so the hook sends the fatal message
// there.
void StderrHook(const char* text) { std::fprintf(stderr, "[fatal] %s\n", text); }

// Each bad access runs in a child process that must exit with code 1, so the test itself goes on.
// The largest valid index is count - 1: 2 for three elements and -1 for none. The previous hook is
// put back at the end because it is global.
TEST(VectorDeathTest, IndexOutsideEndsTheProcessWithTheBoundsMessage) {
  tv::FatalMessageHook saved = tv::GetFatalMessageHook();
  tv::SetFatalMessageHook(StderrHook);
  Vector<String> v;
  v.SetCount(3);
  EXPECT_EXIT(v[3], ::testing::ExitedWithCode(1), ::testing::HasSubstr("[fatal] Vector<String>[3]\r\nmax_index = 2\n"));
  EXPECT_EXIT(v[-1], ::testing::ExitedWithCode(1), ::testing::HasSubstr("Vector<String>[-1]\r\nmax_index = 2"));
  Vector<Array> empty;
  EXPECT_EXIT(empty[0], ::testing::ExitedWithCode(1),
              ::testing::HasSubstr("Vector<Array<String>>[0]\r\nmax_index = -1"));
  tv::SetFatalMessageHook(saved);
}
#endif

// Case is ignored first, and a capital goes before its small letter only on a tie, which gives A a
// a ab B b. '_' comes first because letters fold to small ones, which lie above it. The descending
// order is the exact reverse.
TEST(Array, SortOrderIsTotal) {
  Array a;
  for (const char* s : {"b", "B", "ab", "a", "A", "_", "a"}) a.Append(s);
  a.SortTexts();
  EXPECT_EQ(tvtest::Bytes(a.Join(" ")), "_ A a a ab B b");
  a.SortTexts(true);
  EXPECT_EQ(tvtest::Bytes(a.Join(" ")), "b B ab a a A _");
  // Equal texts are ordered by their addresses.
  a.SortTexts();
  EXPECT_LT(&a[2], &a[3]);
  EXPECT_LT(Array::CompareElements(a[2], a[3]), 0);
  // Zero is returned here only because both sides are the same element; two separate equal texts
  // still have an order.
  EXPECT_EQ(Array::CompareElements(a[2], a[2]), 0);
}

// The optional flag ignores case, and a miss returns -1. JoinW puts the separator only between
// elements, so a single text comes back without it.
TEST(Array, Searching) {
  Array a;
  a.Append("One");
  a.Append("two");
  EXPECT_EQ(a.IndexOf("two"), 1);
  EXPECT_EQ(a.IndexOf("one"), -1);
  EXPECT_EQ(a.IndexOf("one", true), 0);
  EXPECT_TRUE(a.Contains("TWO", true));
  Array w;
  w.AppendW(tvtest::WP(u"x"));
  EXPECT_EQ(w.IndexOfW(tvtest::WP(u"X"), true), 0);
  EXPECT_EQ(tvtest::U16(w.JoinW(tvtest::WP(u","))), u"x");
}

}  // namespace
