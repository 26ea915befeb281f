/*
 * Instances are made by CurrentInstances().Add and take their object's defaults through SetObject.
 * Create and Destroy events run through PerformEvent with the instance as both self and other.
 * Destroying an instance only sets its deleted flag. Changing and copying both build a fresh
 * instance and copy the old state into it with Assign, and changing then flags the old instance
 * deleted.
 */
#include "world/Instance_Class.h"

#include <cmath>

#include "script/Code_Error.h"
#include "world/Event_Main.h"
#include "world/Instance_List.h"
#include "world/Object_Class.h"

// The members that need objects and events; the rest of CInstance, the
// motion and bounding-box core, is resources/Instance_Motion.cpp.

// ---- Construction, the object and animation ------------------------------------------------

void CInstance::Create(int32_t new_id, int32_t object, double at_x, double at_y)
{
    *this = CInstance();
    id = new_id;
    SetObject(object);
    // Assigning a default CInstance first clears all earlier state. The start and previous
    // positions both begin at the spawn point.
    x = xstart = xprevious = at_x;
    y = ystart = yprevious = at_y;
    ComputeBoundingBox();
}

void CInstance::SetObject(int32_t object)
{
    object_index = object;
    // An unknown object still sets object_index, but the sprite, mask, depth and flags keep their
    // earlier values.
    if (const CObject* o = ObjectGet(object)) {
        SetSprite(o->sprite);
        mask_index = o->mask;
        depth = o->depth;
        solid = o->solid;
        visible = o->visible;
        persistent = o->persistent;
    }
    ComputeBoundingBox();
}

void CInstance::Animate()
{
    image_index += image_speed;
    const int32_t count = ImageCount();
    // The index wraps by the image count and fires Animation End. With 4 images and a speed of
    // 0.5, an index of 3.6 becomes 4.1, floors to 4, and wraps to 0.1.
    if (std::floor(image_index) >= count) {
        image_index -= count;
        PerformEvent(this, this, EV_OTHER, EV_ANIMATION_END);
    }
}

// ---- Run commands --------------------------------------------------------------------------

CInstance* AddInstanceChecked(int32_t object, double x, double y)
{
    if (!ObjectExists(object)) {
        ShowError("Creating instance for non-existing object: " + std::to_string(object), false);
        return nullptr;
    }
    return CurrentInstances().Add(object, x, y);
}

CInstance* CreateInstance(int32_t object, double x, double y)
{
    CInstance* inst = AddInstanceChecked(object, x, y);
    if (inst) PerformEvent(inst, inst, EV_CREATE, 0);
    return inst;
}

void DestroyInstance(CInstance* instance)
{
    if (!instance) return;
    PerformEvent(instance, instance, EV_DESTROY, 0);
    // The Destroy event runs while the instance is still live. The instance is only flagged here,
    // not removed from the list.
    instance->deleted = true;
}

CInstance* ChangeInstance(CInstance* instance, int32_t object, bool perform)
{
    if (!ObjectExists(object)) {
        ShowError("Asking to change into non-existing object: " + std::to_string(object), false);
        return nullptr;
    }
    if (!instance) return nullptr;
    if (perform) PerformEvent(instance, instance, EV_DESTROY, 0);
    CInstance* made = CurrentInstances().Add(object, instance->x, instance->y);
    made->Assign(*instance);
    // Add filed the new instance under `object` already, so the derived lists
    // stay right once SetObject puts the object back after the copy.
    made->SetObject(object);
    instance->deleted = true;
    // The Create event runs on the new instance after the old one is flagged deleted.
    if (perform) PerformEvent(made, made, EV_CREATE, 0);
    return made;
}

CInstance* CopyInstance(CInstance* instance, bool perform)
{
    CInstance* made = CurrentInstances().Add(instance->object_index, instance->x, instance->y);
    // Assign would overwrite the new id with the source's id, so the id is saved and put back.
    const int32_t id = made->id;
    made->Assign(*instance);
    made->id = id;
    if (perform) PerformEvent(made, made, EV_CREATE, 0);
    return made;
}

void SetSpriteChecked(CInstance* instance, int32_t sprite)
{
    RSpriteShape shape;
    // The sprite is checked through LookupSpriteShape first. An unknown index shows an error and
    // leaves the instance's sprite unchanged.
    if (!LookupSpriteShape(sprite, shape)) {
        ShowError("Setting instance to non-existing sprite: " + std::to_string(sprite), false);
        return;
    }
    instance->SetSprite(sprite);
}
