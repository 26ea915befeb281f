#include "world/Function_Action_Particles.h"

#include <algorithm>

#include "particles/Particle_System.h"
#include "particles/Particle_Type.h"
#include "script/Code_Error.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"
#include "world/Action_Call.h"

namespace {

enum : int32_t { ACTION_SLOTS = 16 };

// The actions' particle system and what their type and emitter slots hold
// (-1: empty). The system is made on first use.
struct RActionParticles {
    int32_t system = -1;
    int32_t types[ACTION_SLOTS];
    int32_t emitters[ACTION_SLOTS];
    RActionParticles() { EmptySlots(); }
    void EmptySlots()
    {
        std::fill(std::begin(types), std::end(types), -1);
        std::fill(std::begin(emitters), std::end(emitters), -1);
    }
};
RActionParticles g_Action;

// The system's index, made (with empty slots) when there is none.
int32_t System()
{
    if (!ParticleSystemGet(g_Action.system)) {
        g_Action.system = ParticleSystemCreate();
        g_Action.EmptySlots();
    }
    return g_Action.system;
}

// A slot of 0..15, or nullptr: other slot numbers do nothing.
int32_t* Slot(int32_t (&slots)[ACTION_SLOTS], const RValue& v)
{
    const int32_t i = ArgInt(v);
    return i >= 0 && i < ACTION_SLOTS ? &slots[i] : nullptr;
}

// The particle type in a slot, -1 when it is empty or out of range.
int32_t TypeIn(const RValue& slot)
{
    System();
    const int32_t* s = Slot(g_Action.types, slot);
    return s ? *s : -1;
}

// Calls a part_type_* function on the type of the slot in args[0], then `rest`.
void OnType(const char* name, CInstance* self, CInstance* other, const RValue* args,
            std::initializer_list<RValue> rest)
{
    RValue call[MAX_ARGUMENTS];
    call[0] = RValue(double(TypeIn(args[0])));
    size_t n = 1;
    for (const RValue& v : rest) call[n++] = v;
    CallBuiltin(name, self, other, std::span<const RValue>(call, n));
}

// ---- The system --------------------------------------------------------------------------

BUILTIN(F_SystemCreate)
{
    const RValue ps = double(System());
    CallBuiltin("part_system_clear", self, other, {ps});
    CallBuiltin("part_system_depth", self, other, {ps, args[0]});
    g_Action.EmptySlots();
}

BUILTIN(F_SystemDestroy)
{
    if (ParticleSystemGet(g_Action.system)) ParticleSystemDestroy(g_Action.system);
    g_Action.system = -1;
    g_Action.EmptySlots();
}

BUILTIN(F_SystemClear)
{
    CallBuiltin("part_particles_clear", self, other, {RValue(double(System()))});
}

// ---- Types -------------------------------------------------------------------------------

// The type of the slot, created when the slot is empty; -1 for a slot out of range.
int32_t MakeType(const RValue& slot)
{
    System();
    int32_t* s = Slot(g_Action.types, slot);
    if (!s) return -1;
    if (*s < 0 || !ParticleTypeExists(*s)) *s = ParticleTypeCreate();
    return *s;
}

BUILTIN(F_TypeCreate)
{
    const RValue t = double(MakeType(args[0]));
    CallBuiltin("part_type_shape", self, other, {t, args[1]});
    CallBuiltin("part_type_sprite", self, other, {t, args[2], RValue(1.0), RValue(0.0), RValue(0.0)});
    CallBuiltin("part_type_size", self, other, {t, args[3], args[4], args[5], RValue(0.0)});
}

BUILTIN(F_TypeCreateOld)
{
    const RValue t = double(MakeType(args[0]));
    CallBuiltin("part_type_shape", self, other, {t, args[1]});
    CallBuiltin("part_type_size", self, other, {t, args[2], args[3], RValue(0.0), RValue(0.0)});
    CallBuiltin("part_type_color2", self, other, {t, args[4], args[5]});
}

// Kind 0 mixes the two colours at random; any other kind changes from one to the other.
BUILTIN(F_TypeColor)
{
    OnType(ArgInt(args[1]) == 0 ? "part_type_color_mix" : "part_type_color2", self, other, args,
           {args[2], args[3]});
    OnType("part_type_alpha2", self, other, args, {args[4], args[5]});
}

BUILTIN(F_TypeLife)
{
    OnType("part_type_life", self, other, args, {args[1], args[2]});
}

// The speed slows by the friction each step; no wiggle, no turning.
BUILTIN(F_TypeSpeed)
{
    OnType("part_type_speed", self, other, args, {args[1], args[2], RValue(-args[5].real), RValue(0.0)});
    OnType("part_type_direction", self, other, args, {args[3], args[4], RValue(0.0), RValue(0.0)});
}

BUILTIN(F_TypeGravity)
{
    OnType("part_type_gravity", self, other, args, {args[1], args[2]});
}

BUILTIN(F_TypeSecondary)
{
    OnType("part_type_step", self, other, args, {args[2], RValue(double(TypeIn(args[1])))});
    OnType("part_type_death", self, other, args, {args[4], RValue(double(TypeIn(args[3])))});
}

// ---- Emitters ----------------------------------------------------------------------------

BUILTIN(F_EmitterCreate)
{
    const RValue ps = double(System());
    int32_t* s = Slot(g_Action.emitters, args[0]);
    if (!s) return;
    CParticleSystem* system = ParticleSystemGet(g_Action.system);
    if (*s < 0 || !MemberGet(system->emitters, *s)) *s = MemberCreate(system->emitters);
    CallBuiltin(
        "part_emitter_region", self, other,
        {ps, RValue(double(*s)), args[2], args[3], args[4], args[5], args[1], RValue(double(PS_LINEAR))});
}

BUILTIN(F_EmitterDestroy)
{
    const RValue ps = double(System());
    int32_t* s = Slot(g_Action.emitters, args[0]);
    if (!s || *s < 0) return;
    CallBuiltin("part_emitter_destroy", self, other, {ps, RValue(double(*s))});
    *s = -1;
}

// Burst or stream: the emitter of the slot with the type of the type slot.
void Emit(const char* name, CInstance* self, CInstance* other, const RValue* args)
{
    const RValue ps = double(System());
    const int32_t* s = Slot(g_Action.emitters, args[0]);
    if (!s || *s < 0) return ShowError("The particle emitter must first be created.", false);
    CallBuiltin(name, self, other, {ps, RValue(double(*s)), RValue(double(TypeIn(args[1]))), args[2]});
}

BUILTIN(F_EmitterBurst)
{
    Emit("part_emitter_burst", self, other, args);
}

BUILTIN(F_EmitterStream)
{
    Emit("part_emitter_stream", self, other, args);
}

const RFunctionEntry kActionParticleFunctions[] = {
    {"action_partsyst_create", F_SystemCreate, 1},
    {"action_partsyst_destroy", F_SystemDestroy, 0},
    {"action_partsyst_clear", F_SystemClear, 0},
    {"action_parttype_create", F_TypeCreate, 6},
    {"action_parttype_create_old", F_TypeCreateOld, 6},
    {"action_parttype_color", F_TypeColor, 6},
    {"action_parttype_life", F_TypeLife, 3},
    {"action_parttype_speed", F_TypeSpeed, 6},
    {"action_parttype_gravity", F_TypeGravity, 3},
    {"action_parttype_secondary", F_TypeSecondary, 5},
    {"action_partemit_create", F_EmitterCreate, 6},
    {"action_partemit_destroy", F_EmitterDestroy, 1},
    {"action_partemit_burst", F_EmitterBurst, 3},
    {"action_partemit_stream", F_EmitterStream, 3},
};

}  // namespace

void RegisterActionParticleFunctions()
{
    RegisterFamily(kActionParticleFunctions);
}
