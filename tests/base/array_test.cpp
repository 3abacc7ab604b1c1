/*
 * Tests the growable Array template through what it does. It starts with no storage and grows its
 * buffer by ten slots whenever a full one needs another element. insertSorted keeps ascending
 * order, insertAt shifts the tail up, and a copy gets a buffer sized exactly to its count. The two
 * helpers turn an array into a std::vector for comparison and build one by repeated append, so
 * every test array reaches its capacity through the same growth path.
 */
#include "base/array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies through begin() and end(), so the comparison sees only the count elements in use and none
// of the spare capacity.
std::vector<int> contents(const Array<int>& array) { return std::vector<int>(array.begin(), array.end()); }

// Built by append, so ten values fill the first block exactly, which the full-block insertSorted
// case depends on.
Array<int> arrayOf(std::initializer_list<int> values) {
    Array<int> array;
    for (int value : values) {
        array.append(value);
    }
    return array;
}

TEST(Array, StartsEmptyWithoutStorage) {
    Array<int> array;
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.capacity, 0);
    EXPECT_EQ(array.count, 0);
}

TEST(Array, AppendsGrowInBlocksOfTen) {
    Array<int> array;
    std::vector<int> blocks;
    const int* storage = nullptr;
    for (int i = 0; i < 25; ++i) {
        array.append(i * 3);
        // A changed items pointer marks a reallocation, and recording capacity at that moment
        // gives each block size reached: 10 at the 1st append, 20 at the 11th, 30 at the 21st.
        if (array.items != storage) {
            storage = array.items;
            blocks.push_back(array.capacity);
        }
    }
    EXPECT_EQ(blocks, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(array.capacity, 30);
    EXPECT_EQ(array.count, 25);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(array[i], i * 3);
    }
}

struct InsertSortedCase {
    std::initializer_list<int> before;
    int value;
    int expectedIndex;
    std::vector<int> after;
};

TEST(Array, InsertSortedKeepsAscendingOrder) {
    const InsertSortedCase cases[] = {
        {{32, 75}, 60, 1, {32, 60, 75}},
        {{32, 75}, 90, 2, {32, 75, 90}},
        {{32, 75}, 16, 0, {16, 32, 75}},
        {{}, 24, 0, {24}},
        // A full block: the new element lands in the gap left while growing.
        {{0, 1, 2, 3, 4, 6, 7, 8, 9, 10}, 5, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const InsertSortedCase& c : cases) {
        Array<int> array = arrayOf(c.before);
        EXPECT_EQ(array.insertSorted(c.value), c.expectedIndex) << c.value;
        EXPECT_EQ(contents(array), c.after) << c.value;
    }
}

struct InsertAtCase {
    int initialCount;
    int index;
    int expectedCapacity;
};

TEST(Array, InsertAtMovesTheTailUpByOne) {
    const InsertAtCase cases[] = {
        {5, 0, 10},  {5, 2, 10},  {5, 5, 10},    // room to spare
        {10, 0, 20}, {10, 4, 20}, {10, 10, 20},  // a full block grows first
    };
    for (const InsertAtCase& c : cases) {
        Array<int> array;
        std::vector<int> expected;
        for (int i = 0; i < c.initialCount; ++i) {
            array.append(i);
            expected.push_back(i);
        }
        // With 10 elements the buffer is full, so insertAt must grow to 20 before moving the tail
        // up by one. The std::vector insert builds the expected result the same way.
        array.insertAt(c.index, -1);
        expected.insert(expected.begin() + c.index, -1);
        EXPECT_EQ(contents(array), expected) << c.initialCount << " at " << c.index;
        EXPECT_EQ(array.capacity, c.expectedCapacity) << c.initialCount << " at " << c.index;
    }
}

TEST(Array, CopyHasNoSpareRoomAndGrowsFromThere) {
    Array<int> source;
    for (int i = 0; i < 25; ++i) {
        source.append(i);
    }
    // The copy gets capacity equal to count (25), not the source's 30, and a buffer of its own.
    Array<int> copy(source);
    EXPECT_EQ(copy.capacity, 25);
    EXPECT_EQ(contents(copy), contents(source));
    EXPECT_NE(copy.items, source.items);

    // Appending to a full copy adds a block of ten: 25 + 10 = 35. The source still holds its 25
    // elements.
    copy.append(99);
    EXPECT_EQ(copy.capacity, 35);
    EXPECT_EQ(source.count, 25);

    Array<int> assigned = arrayOf({7});
    assigned = source;
    EXPECT_EQ(assigned.capacity, 25);
    EXPECT_EQ(contents(assigned), contents(source));

    // Copying an empty array allocates nothing, so items stays null.
    Array<int> emptyCopy(Array<int>{});
    EXPECT_EQ(emptyCopy.items, nullptr);
    EXPECT_EQ(emptyCopy.capacity, 0);
}

// Lists of lists (the dialog's resolutions each hold their mode numbers) copy deeply, both when
// an entry is added and when the outer list grows.
TEST(Array, NestedArraysKeepTheirOwnStorage) {
    Array<Array<int>> outer;
    for (int i = 0; i < 12; ++i) {
        // Inserting at the front reverses the order, so outer[0] holds the last pair (11, 111) and
        // outer[11] the first. The twelfth insert passes the first block of ten.
        outer.insertAt(0, arrayOf({i, i + 100}));
    }
    EXPECT_EQ(outer.count, 12);
    EXPECT_EQ(contents(outer[0]), (std::vector<int>{11, 111}));
    EXPECT_EQ(contents(outer[11]), (std::vector<int>{0, 100}));
    // If outer[3] and outer[4] shared storage after the shifts, this append would change
    // outer[4]'s count too.
    outer[3].append(5);
    EXPECT_EQ(outer[3].count, 3);
    EXPECT_EQ(outer[4].count, 2);
}

TEST(IDList, EmptiedListStartsAgainWithABlockOfTen) {
    IDList list;
    for (int i = 0; i < 15; ++i) {
        list.append(i);
    }
    // clear releases the buffer instead of keeping capacity 20, so the next growth starts again
    // from a block of ten.
    list.clear();
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(list.count, 0);

    list.insertSorted(32);
    EXPECT_EQ(list.capacity, 10);
    EXPECT_EQ(contents(list), (std::vector<int>{32}));
}

}  // namespace
