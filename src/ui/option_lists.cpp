#include "ui/option_lists.h"

#include "ui/list_view.h"

#include <cstdio>
#include <cstdlib>

int nearestIndex(const Array<int>& list, int value) {
    if (list.count <= 0) return -1;
    // The search starts from the first entry plus the wanted value, not from infinity: among
    // positive entries a wanted 0 (a desktop that does not know its refresh rate) finds nothing.
    int bestDistance = list[0] + value;
    int result = -1;
    for (int i = 0; i < list.count; ++i) {
        const int distance = std::abs(list[i] - value);
        if (distance < bestDistance) {
            bestDistance = distance;
            result = i;
        }
    }
    return result;
}

void fillListBox(ListView& listBox, const Array<int>& list, int& field, const char* zeroText) {
    listBox.reset();
    for (int value : list) {
        char text[16];
        std::snprintf(text, sizeof text, kNumberFormat, value);
        listBox.addText(value == 0 && zeroText != nullptr ? zeroText : text);
    }
    const int index = nearestIndex(list, field);
    if (index >= 0) {
        listBox.select(index);
        field = list[index];
    } else {
        field = 0;
    }
}
