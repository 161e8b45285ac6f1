/*
 * Counts destructor calls to show when a kxRef object deletes itself, first with AddRef and
 * Release by hand and then through kxRefPtr.
 */
#include <gtest/gtest.h>

#include "foundation/kxRef.h"

namespace {

struct Probe : kxRef {
    explicit Probe(int& deaths) : deaths(deaths) {}
    ~Probe() override { ++deaths; }
    // Refers to a counter owned by the test, so it can still be read after the probe is gone.
    int& deaths;
};

TEST(kxRef, ReleaseOfTheLastReferenceDeletes)
{
    int deaths = 0;
    Probe* p = new Probe(deaths);
    // A new object starts at 0, not 1, so its creator must add a reference or hand it to a handle.
    EXPECT_EQ(p->GetRefCount(), 0);
    p->AddRef();
    p->Release();
    EXPECT_EQ(deaths, 1);
}

TEST(kxRef, AddRefThenTwoReleasesDeletesOnTheSecond)
{
    int deaths = 0;
    Probe* p = new Probe(deaths);
    p->AddRef();
    p->AddRef();
    p->Release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->GetRefCount(), 1);
    p->Release();
    EXPECT_EQ(deaths, 1);
}

TEST(kxRef, ReleaseOfAnObjectNobodyAddedDeletesIt)
{
    int deaths = 0;
    (new Probe(deaths))->Release();
    EXPECT_EQ(deaths, 1);
}

TEST(kxRef, HandlesTakeAndDropReferences)
{
    int deaths = 0;
    {
        kxRefPtr<Probe> a(new Probe(deaths));
        kxRefPtr<Probe> b = a;
        EXPECT_EQ(a->GetRefCount(), 2);
        a.Reset();
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(b->GetRefCount(), 1);
    }
    EXPECT_EQ(deaths, 1);
}

} // namespace
