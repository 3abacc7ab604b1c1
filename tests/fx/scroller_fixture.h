#pragma once
// A GL test suite with the show's text scroller (font atlas and text program) built once.
#include "fx/text_scroller.h"
#include "support/gl_test_context.h"

template <class Base>
class WithTextScroller : public Base {
protected:
    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        scroller_ = createTextScroller(Base::device());
    }
    static void TearDownTestSuite() {
        delete scroller_;
        scroller_ = nullptr;
        Base::TearDownTestSuite();
    }
    static inline TextScroller* scroller_ = nullptr;
};
