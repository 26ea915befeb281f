#pragma once

// The game window and its device (off screen, 64 × 48) for the tests of one
// suite, with the display functions registered.

#include <gtest/gtest.h>

#include <string>

#include "graphics/Display_Device.h"
#include "graphics/Function_Display.h"
#include "script/Function_Registry.h"

class GameDeviceTest : public testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        ClearRegistry();
        RegisterDisplayFunctions();
        std::string error;
        if (!OpenGameDevice(true, 64, 48, 64, 48, false, &error)) s_error = error;
    }
    static void TearDownTestSuite()
    {
        ReleaseGameDevice();
        ClearRegistry();
    }
    void SetUp() override { ASSERT_TRUE(s_error.empty()) << "no device: " << s_error; }

    static inline std::string s_error;
};
