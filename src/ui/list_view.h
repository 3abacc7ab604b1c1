#pragma once

// A single-selection list of texts on screen. Selecting from code notifies no one.
class ListView {
public:
    virtual void reset() = 0;
    virtual void addText(const char* text) = 0;
    virtual void select(int index) = 0;

protected:
    ListView() = default;
    ~ListView() = default;
};
