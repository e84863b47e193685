#pragma once
// One headless GL context for the whole test program, sized per test.
#include <gtest/gtest.h>

#include <string>

#include "graphics/HeadlessGL.h"

inline HeadlessGL& testGL() {
    static HeadlessGL* gl = new HeadlessGL;
    return *gl;
}

// Makes the context current with a w x h buffer; the test fails when it cannot.
inline ::testing::AssertionResult openGL(int w, int h) {
    std::string error;
    if (!testGL().open(w, h, error)) return ::testing::AssertionFailure() << "no GL context: " << error;
    return ::testing::AssertionSuccess();
}
