#pragma once

#include <algorithm>
#include <utility>

// A growable array for the lists whose length is only known at run time: the dialog's mode
// lists, a glyph's strips, the scroller's letters, the pending water drops.
// It grows by a fixed step rather than doubling; the lists are short and mostly built once.
template <typename T>
class Array {
public:
    static constexpr int kGrowthStep = 10;

    T* items = nullptr;  // the storage; null while nothing was ever added
    int capacity = 0;    // elements allocated
    int count = 0;       // elements in use, the first `count` of `items`

    Array() = default;
    // Starts with room for `initialCapacity` elements, for lists whose length is known up front.
    explicit Array(int initialCapacity) : items(new T[initialCapacity]), capacity(initialCapacity) {}
    Array(const Array& other) { copyFrom(other); }
    Array& operator=(const Array& other) {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    ~Array() { delete[] items; }

    T& operator[](int index) { return items[index]; }
    const T& operator[](int index) const { return items[index]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }

    void append(const T& value) { insertAt(count, value); }

    // Elements from `index` on move up by one; the new one takes `index` (0 <= index <= count).
    void insertAt(int index, const T& value) {
        if (count == capacity) {
            growLeavingGapAt(index);
        } else {
            std::move_backward(items + index, items + count, items + count + 1);
        }
        items[index] = value;
        ++count;
    }

    // Keeps an ascending list ascending; the caller makes sure `value` is not yet present.
    int insertSorted(const T& value) {
        int index = 0;
        while (index < count && items[index] < value) {
            ++index;
        }
        insertAt(index, value);
        return index;
    }

    // Frees the storage; the next addition starts again with a fresh block.
    void clear() {
        delete[] items;
        items = nullptr;
        capacity = 0;
        count = 0;
    }

private:
    void growLeavingGapAt(int gap) {
        T* grown = new T[capacity + kGrowthStep];
        std::move(items, items + gap, grown);
        std::move(items + gap, items + count, grown + gap + 1);
        delete[] items;
        items = grown;
        capacity += kGrowthStep;
    }

    // A copy holds exactly the source's elements, with no spare room.
    void copyFrom(const Array& other) {
        if (other.count == 0) {
            return;
        }
        items = new T[other.count];
        std::copy(other.items, other.items + other.count, items);
        capacity = other.count;
        count = other.count;
    }
};

// The dialog's lists of plain numbers: refresh rates, colour depths, aspect ratios.
class IDList : public Array<int> {
public:
    IDList() = default;
    IDList(const IDList&) = default;
    IDList& operator=(const IDList&) = default;
};
