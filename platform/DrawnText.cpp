#include "platform/DrawnText.h"

#include <algorithm>

DrawnTexts InReadingOrder(DrawnTexts texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) {
        return a.box.top() < b.box.top();
    });
    // Texts that start above the middle of a line's first text stand on that line, even
    // when a larger font starts them a few pixels higher or lower; a line reads left to
    // right.
    for (qsizetype first = 0; first < texts.size();) {
        const QRect& head = texts[first].box;
        const int middle = head.top() + head.height() / 2;
        qsizetype end = first + 1;
        while (end < texts.size() && texts[end].box.top() <= middle) ++end;
        std::stable_sort(
            texts.begin() + first, texts.begin() + end,
            [](const DrawnText& a, const DrawnText& b) { return a.box.left() < b.box.left(); });
        first = end;
    }
    return texts;
}
