// The skinned progress bar: display only. The full picture shows left of a point
// proportional to the position within the range, the empty picture right of it.
#pragma once

#include <memory>
#include <optional>
#include <pugixml.hpp>

#include "skinning/controls/SkinChannel.h"
#include "skinning/controls/SkinControlRecord.h"
#include "skinning/controls/SkinCtrlBase.h"

enum SkinProgressbarState : WORD {
    kProgressEmpty = 0,  // also every unknown state name
    kProgressFull = 1,
};

// What a progressbar element gives. Range and position are present only when the
// element or one of its bases has them; the control keeps its own defaults otherwise.
struct ProgressbarDesc : SkinControlRecord, SkinRangeValues {};

// Loads a progressbar element (with the elements it inherits from) into the record; the
// size is the empty picture's, taken once every texture is read.
void LoadProgressbar(pugi::xml_node element, ProgressbarDesc& record);

class CSkinProgressbar : public CSkinCtrlBase {
public:
    CSkinProgressbar();
    ~CSkinProgressbar() override;

    // Creates a progress bar from its skin element with the element's range and position;
    // null when its window cannot be made.
    static std::unique_ptr<CSkinProgressbar> CreateProgressbarFromXml(pugi::xml_node element,
                                                                      CWnd* parent);

    // Stores both ends and repaints; the position is left as it is and shows as the
    // nearest end while outside.
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return m_rangeMin; }
    int GetRangeMax() const { return m_rangeMax; }
    // Stores value clamped into the range and repaints, changed or not.
    void SetPos(int value);
    int GetPos() const { return m_position; }
    // How many columns of the full picture show now.
    int FullPartWidth() const;

    void DrawControl(CDC* dc, const CRect& rect) override;

    // A progress bar to screen readers: its position in its range, told as it changes,
    // which only the program sets; named by the skin or by its label.
    QAccessible::Role AccessibleRole() const override { return QAccessible::ProgressBar; }
    std::optional<AccessibleRange> AccessibleRangeValue() const override;
    void AccessibleState(QAccessible::State* state) const override;

protected:
    bool TakesNearbyLabel() const override { return true; }

private:
    int m_rangeMin = 0;
    int m_rangeMax = 100;
    int m_position = 50;
};
