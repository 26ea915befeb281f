#pragma once

#include <memory>
#include <string>
#include <vector>

#include "resources/Collision_Main.h"
#include "resources/Resource_Main.h"
#include "resources/resource_fixture.h"
#include "world/Event_Collision.h"
#include "world/Function_Move.h"
#include "world/Room_Class.h"
#include "world/Run_Main.h"
#include "world/world_fixture.h"

// The world's test room with sprites in the game's sprite table, boxes from
// them, the collision step and the movement functions.
class CollisionTest : public WorldTest {
  protected:
    static void SetUpTestSuite()
    {
        WorldTest::SetUpTestSuite();
        RegisterMoveFunctions();
        RegisterMoveQueryFunctions();
    }

    void SetUp() override
    {
        WorldTest::SetUp();
        g_Sprites.Clear();
        BuildEventLists(0);
    }
    void TearDown() override
    {
        WorldTest::TearDown();
        g_Sprites.Clear();
    }

    // A one-frame sprite opaque where `rows` has '#', with a precise mask
    // (or another shape) and an automatic box.
    static int32_t AddSprite(const std::vector<std::string>& rows, int32_t xorigin = 0, int32_t yorigin = 0,
                             int32_t shape = MASK_PRECISE)
    {
        return AddFrames({rows}, xorigin, yorigin, shape, false);
    }
    static int32_t AddFrames(const std::vector<std::vector<std::string>>& frames, int32_t xorigin,
                             int32_t yorigin, int32_t shape, bool separate)
    {
        auto sprite = std::make_unique<CSprite>();
        std::vector<TBitmap32> pictures;
        for (const auto& rows : frames) pictures.push_back(resource_test::Shape(rows));
        sprite->SetFrames(std::move(pictures));
        sprite->SetCollisionMask(separate, BBOX_AUTOMATIC, {}, shape, 0);
        sprite->SetOrigin(xorigin, yorigin);
        return g_Sprites.Add(std::move(sprite));
    }
    // A w × h sprite that is opaque everywhere.
    static int32_t AddBlock(int32_t w, int32_t h, int32_t xorigin = 0, int32_t yorigin = 0)
    {
        return AddSprite(std::vector<std::string>(size_t(h), std::string(size_t(w), '#')), xorigin, yorigin);
    }
    // An object whose instances show `sprite`.
    static int32_t NewObjectWith(int32_t sprite, bool solid = false)
    {
        const int32_t o = NewObject();
        ObjectGet(o)->sprite = sprite;
        ObjectGet(o)->solid = solid;
        return o;
    }
    CInstance* Add(int32_t object, double x, double y) { return room->Add(object, x, y); }
};
