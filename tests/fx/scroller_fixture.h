#pragma once
// A GL test suite with the show's text scroller (font atlas and text program) built once.
#include "fx/text_scroller.h"
#include "support/gl_test_context.h"

#include <memory>

template <class Base>
class WithTextScroller : public Base {
protected:
    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        scroller_ = createTextScroller(Base::device());
    }
    static void TearDownTestSuite() {
        scroller_.reset();
        Base::TearDownTestSuite();
    }
    static inline std::unique_ptr<TextScroller> scroller_;
};
