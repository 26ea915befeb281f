/*
 * Exposes the particle engine to scripts as built-in functions, all gathered in one table of
 * script name, handler and argument count and registered as one family. Each handler turns its
 * first argument into a particle type or system index and looks it up; the member handlers also
 * turn the second argument into an index within one of the system's five member tables. The
 * handler's body runs only when every lookup it makes gives a non-null pointer, so setters write
 * their arguments straight into the fields of the object they found. Effect handlers pass their
 * arguments on to the effect module, which keeps its own systems.
 */
#include "particles/Function_Particles.h"

#include "graphics/Function_Draw_Args.h"
#include "particles/Particle_Effects.h"
#include "particles/Particle_System.h"
#include "particles/Particle_Type.h"
#include "script/Function_Args.h"
#include "script/Function_Registry.h"

namespace {

// Invalid indices make every call do nothing and every query give 0.
CParticleSystem* System(const RValue& v)
{
    // Each system handler below looks its index up here, so the null check on this result is the
    // only guard before a system's fields are written.
    return ParticleSystemGet(ArgInt(v));
}

RParticleType* Type(const RValue& v)
{
    // Type lookup, used the same way by every type setter; the create, destroy and exists handlers
    // call the type functions directly instead.
    return ParticleTypeGet(ArgInt(v));
}

// ---- Types ------------------------------------------------------------------------------

BUILTIN(F_PartTypeCreate)
{
    // The new index goes back as a real, the form in which these handlers hand every number back
    // to scripts.
    result.SetReal(ParticleTypeCreate());
}
BUILTIN(F_PartTypeDestroy)
{
    // The raw index goes straight to ParticleTypeDestroy, so that function alone decides what
    // happens to an index that names no type.
    ParticleTypeDestroy(ArgInt(args[0]));
}
BUILTIN(F_PartTypeExists)
{
    // The answer is 1 or 0 rather than a boolean, because the result is set as a real.
    result.SetReal(ParticleTypeExists(ArgInt(args[0])) ? 1 : 0);
}
BUILTIN(F_PartTypeClear)
{
    if (RParticleType* t = Type(args[0])) {
        *t = RParticleType{};
        // in_use is put back to true so that the type, now reset, still counts as in use after the
        // reset wiped that flag.
        t->in_use = true;
    }
}
BUILTIN(F_PartTypeShape)
{
    if (RParticleType* t = Type(args[0])) {
        t->shape = ArgInt(args[1]);
        // Setting a shape drops the sprite, so drawing falls back to the built-in shape;
        // part_type_sprite switches back to a sprite later.
        t->sprite = -1;
    }
}
BUILTIN(F_PartTypeSprite)
{
    if (RParticleType* t = Type(args[0])) {
        // When animated is set, drawing adds the particle's age to its start frame; with stretch
        // also set, it spreads the frames over the particle's life instead.
        t->sprite = ArgInt(args[1]);
        t->animated = ArgFlag(args[2]);
        t->stretch = ArgFlag(args[3]);
        t->random = ArgFlag(args[4]);
    }
}
BUILTIN(F_PartTypeSize)
{
    if (RParticleType* t = Type(args[0])) {
        // The wiggle is not added to the stored size; drawing adds size_wiggle times a wave of the
        // particle's age on each draw.
        t->size_min = ArgReal(args[1]);
        t->size_max = ArgReal(args[2]);
        t->size_increment = ArgReal(args[3]);
        t->size_wiggle = ArgReal(args[4]);
    }
}
BUILTIN(F_PartTypeScale)
{
    if (RParticleType* t = Type(args[0])) {
        t->xscale = ArgReal(args[1]);
        t->yscale = ArgReal(args[2]);
    }
}
BUILTIN(F_PartTypeLife)
{
    if (RParticleType* t = Type(args[0])) {
        // Lives are whole steps, so these two arguments are read as integers while sizes and
        // speeds are read as reals.
        t->life_min = ArgInt(args[1]);
        t->life_max = ArgInt(args[2]);
    }
}
BUILTIN(F_PartTypeStep)
{
    if (RParticleType* t = Type(args[0])) {
        // The count and the type index are stored as given, with no check that the type exists.
        t->step_number = ArgInt(args[1]);
        t->step_type = ArgInt(args[2]);
    }
}
BUILTIN(F_PartTypeDeath)
{
    if (RParticleType* t = Type(args[0])) {
        t->death_number = ArgInt(args[1]);
        t->death_type = ArgInt(args[2]);
    }
}
BUILTIN(F_PartTypeSpeed)
{
    if (RParticleType* t = Type(args[0])) {
        t->speed_min = ArgReal(args[1]);
        t->speed_max = ArgReal(args[2]);
        t->speed_increment = ArgReal(args[3]);
        t->speed_wiggle = ArgReal(args[4]);
    }
}
BUILTIN(F_PartTypeDirection)
{
    if (RParticleType* t = Type(args[0])) {
        t->direction_min = ArgReal(args[1]);
        t->direction_max = ArgReal(args[2]);
        t->direction_increment = ArgReal(args[3]);
        t->direction_wiggle = ArgReal(args[4]);
    }
}
BUILTIN(F_PartTypeOrientation)
{
    if (RParticleType* t = Type(args[0])) {
        t->orientation_min = ArgReal(args[1]);
        t->orientation_max = ArgReal(args[2]);
        t->orientation_increment = ArgReal(args[3]);
        t->orientation_wiggle = ArgReal(args[4]);
        // When orientation_relative is set, drawing adds the particle's direction of motion to its
        // angle.
        t->orientation_relative = ArgFlag(args[5]);
    }
}
BUILTIN(F_PartTypeGravity)
{
    if (RParticleType* t = Type(args[0])) {
        t->gravity_amount = ArgReal(args[1]);
        t->gravity_direction = ArgReal(args[2]);
    }
}

// The colour setters: a kind and its parameters (args[1..count]).
template <int32_t Kind, int Count>
BUILTIN(F_PartTypeColour)
{
    // Kind and Count are template parameters, so each colour builtin in the table is this one body
    // with its own kind and parameter count.
    if (RParticleType* t = Type(args[0])) {
        t->colour_kind = Kind;
        // Only the first Count entries are written; for example the mix form (Count 2) copies
        // args[1] and args[2], and colour[2] onwards keep whatever an earlier colour call left
        // there.
        for (int i = 0; i < Count; ++i) t->colour[i] = ArgReal(args[1 + i]);
    }
}

BUILTIN(F_PartTypeAlpha1)
{
    // A single alpha sets start, middle and end alike, so the particle's alpha is the same for its
    // whole life.
    if (RParticleType* t = Type(args[0])) t->alpha_start = t->alpha_middle = t->alpha_end = ArgReal(args[1]);
}
BUILTIN(F_PartTypeAlpha2)
{
    if (RParticleType* t = Type(args[0])) {
        t->alpha_start = ArgReal(args[1]);
        t->alpha_end = ArgReal(args[2]);
        // The middle alpha is the average of the two ends; start 1 and end 0 give a middle of 0.5.
        t->alpha_middle = (t->alpha_start + t->alpha_end) / 2;
    }
}
BUILTIN(F_PartTypeAlpha3)
{
    if (RParticleType* t = Type(args[0])) {
        t->alpha_start = ArgReal(args[1]);
        t->alpha_middle = ArgReal(args[2]);
        t->alpha_end = ArgReal(args[3]);
    }
}
BUILTIN(F_PartTypeBlend)
{
    // Drawing switches to additive blending while it draws particles of a type with this flag set.
    if (RParticleType* t = Type(args[0])) t->additive = ArgFlag(args[1]);
}

// ---- Systems ----------------------------------------------------------------------------

BUILTIN(F_PartSystemCreate)
{
    // System indices come back as reals, the same as type indices.
    result.SetReal(ParticleSystemCreate());
}
BUILTIN(F_PartSystemDestroy)
{
    // As with types, the raw index goes to the destroy function, which alone handles an index that
    // names no system.
    ParticleSystemDestroy(ArgInt(args[0]));
}
BUILTIN(F_PartSystemExists)
{
    // The exists query reuses the lookup, so it agrees with what every other system handler does
    // with the same index.
    result.SetReal(System(args[0]) ? 1 : 0);
}
BUILTIN(F_PartSystemClear)
{
    // This calls Clear on the system itself; part_particles_clear below empties only the particle
    // arrays.
    if (CParticleSystem* s = System(args[0])) s->Clear();
}
BUILTIN(F_PartSystemDrawOrder)
{
    // Drawing reads this flag: when it is true, particles are drawn from index 0 upward, which the
    // draw module describes as oldest first.
    if (CParticleSystem* s = System(args[0])) s->old_to_new = ArgFlag(args[1]);
}
BUILTIN(F_PartSystemDepth)
{
    if (CParticleSystem* s = System(args[0])) s->depth = ArgReal(args[1]);
}
BUILTIN(F_PartSystemPosition)
{
    if (CParticleSystem* s = System(args[0])) {
        s->x = ArgReal(args[1]);
        s->y = ArgReal(args[2]);
    }
}
BUILTIN(F_PartSystemAutomaticUpdate)
{
    if (CParticleSystem* s = System(args[0])) s->automatic_update = ArgFlag(args[1]);
}
BUILTIN(F_PartSystemAutomaticDraw)
{
    if (CParticleSystem* s = System(args[0])) s->automatic_draw = ArgFlag(args[1]);
}
BUILTIN(F_PartSystemUpdate)
{
    // Manual stepping and drawing, for scripts that call these directly instead of relying on
    // automatic_update and automatic_draw.
    if (CParticleSystem* s = System(args[0])) s->Update();
}
BUILTIN(F_PartSystemDrawit)
{
    if (CParticleSystem* s = System(args[0])) s->Draw();
}

// ---- Particles --------------------------------------------------------------------------

BUILTIN(F_PartParticlesCreate)
{
    // Arguments are x, y, type index and number of particles.
    if (CParticleSystem* s = System(args[0]))
        s->Create(ArgReal(args[1]), ArgReal(args[2]), ArgInt(args[3]), ArgInt(args[4]));
}
BUILTIN(F_PartParticlesCreateColour)
{
    // As part_particles_create, with a colour as an extra fifth argument.
    if (CParticleSystem* s = System(args[0]))
        s->CreateColour(ArgReal(args[1]), ArgReal(args[2]), ArgInt(args[3]), ArgInt(args[4]),
                        ArgInt(args[5]));
}
BUILTIN(F_PartParticlesClear)
{
    if (CParticleSystem* s = System(args[0])) s->particles.Clear();
}
BUILTIN(F_PartParticlesCount)
{
    // The count is converted to double because results are reals; when the system is missing,
    // result is never set.
    if (CParticleSystem* s = System(args[0])) result.SetReal(double(s->particles.Count()));
}

// ---- The members of a system: emitters, attractors, destroyers, deflectors, changers ---

template <typename T>
T* Member(std::vector<T> CParticleSystem::*table, const RValue* args)
{
    // Shared by every member handler: args[0] names the system and args[1] names the member within
    // it.
    CParticleSystem* s = System(args[0]);
    // The member is only looked up once the system exists, so a bad system index never reaches
    // MemberGet.
    return s ? MemberGet(s->*table, ArgInt(args[1])) : nullptr;
}

// Table is a pointer to one of the system's member vectors, so one body serves the create,
// destroy, exists and clear handlers for all five member kinds.
template <auto Table>
BUILTIN(F_MemberCreate)
{
    if (CParticleSystem* s = System(args[0])) result.SetReal(MemberCreate(s->*Table));
}
template <auto Table>
BUILTIN(F_MemberDestroy)
{
    // Destroying only clears the in_use flag and leaves the entry in the vector, so the other
    // members keep their indices.
    if (auto* m = Member(Table, args)) m->in_use = false;
}
template <auto Table>
BUILTIN(F_MemberDestroyAll)
{
    // Destroy-all empties the vector itself, unlike destroy, which only unmarks one entry.
    if (CParticleSystem* s = System(args[0])) (s->*Table).clear();
}
template <auto Table>
BUILTIN(F_MemberExists)
{
    result.SetReal(Member(Table, args) ? 1 : 0);
}
template <auto Table>
BUILTIN(F_MemberClear)
{
    if (auto* m = Member(Table, args)) {
        *m = {};
        // Same reset as part_type_clear: the value reset wipes in_use, so it is set again to keep
        // the member existing.
        m->in_use = true;
    }
}

// These constants are the template arguments of the table entries below, binding each member
// handler to one vector of CParticleSystem.
constexpr auto kEmitters = &CParticleSystem::emitters;
constexpr auto kAttractors = &CParticleSystem::attractors;
constexpr auto kDestroyers = &CParticleSystem::destroyers;
constexpr auto kDeflectors = &CParticleSystem::deflectors;
constexpr auto kChangers = &CParticleSystem::changers;

RRegion Region(const RValue* a)
{
    // Four consecutive reals; callers pass args + 2, so the region comes from script arguments 2
    // to 5.
    return {ArgReal(a[0]), ArgReal(a[1]), ArgReal(a[2]), ArgReal(a[3])};
}

BUILTIN(F_PartEmitterRegion)
{
    if (REmitter* e = Member(kEmitters, args)) {
        e->region = Region(args + 2);
        // The shape and distribution follow the region, at arguments 6 and 7, which is why
        // part_emitter_region takes 8 arguments.
        e->shape = ArgInt(args[6]);
        e->distribution = ArgInt(args[7]);
    }
}
BUILTIN(F_PartEmitterBurst)
{
    // The system is looked up again here because Burst is called on it; when Member returns
    // non-null, this lookup has already succeeded.
    CParticleSystem* s = System(args[0]);
    // Arguments 2 and 3 go to Burst as type index and particle count.
    if (REmitter* e = Member(kEmitters, args)) s->Burst(*e, ArgInt(args[2]), ArgInt(args[3]));
}
BUILTIN(F_PartEmitterStream)
{
    if (REmitter* e = Member(kEmitters, args)) {
        // The stream settings are only stored here; nothing in this handler emits particles.
        e->stream_type = ArgInt(args[2]);
        e->stream_number = ArgInt(args[3]);
    }
}
BUILTIN(F_PartAttractorPosition)
{
    if (RAttractor* a = Member(kAttractors, args)) {
        a->x = ArgReal(args[2]);
        a->y = ArgReal(args[3]);
    }
}
BUILTIN(F_PartAttractorForce)
{
    if (RAttractor* a = Member(kAttractors, args)) {
        a->force = ArgReal(args[2]);
        a->distance = ArgReal(args[3]);
        a->kind = ArgInt(args[4]);
        a->additive = ArgFlag(args[5]);
    }
}
BUILTIN(F_PartDestroyerRegion)
{
    if (RDestroyer* d = Member(kDestroyers, args)) {
        d->region = Region(args + 2);
        d->shape = ArgInt(args[6]);
    }
}
BUILTIN(F_PartDeflectorRegion)
{
    // A deflector region has no shape argument, so this entry takes 6 arguments where the
    // destroyer and changer take 7.
    if (RDeflector* d = Member(kDeflectors, args)) d->region = Region(args + 2);
}
BUILTIN(F_PartDeflectorKind)
{
    if (RDeflector* d = Member(kDeflectors, args)) d->kind = ArgInt(args[2]);
}
BUILTIN(F_PartDeflectorFriction)
{
    if (RDeflector* d = Member(kDeflectors, args)) d->friction = ArgReal(args[2]);
}
BUILTIN(F_PartChangerRegion)
{
    if (RChanger* c = Member(kChangers, args)) {
        c->region = Region(args + 2);
        c->shape = ArgInt(args[6]);
    }
}
BUILTIN(F_PartChangerKind)
{
    if (RChanger* c = Member(kChangers, args)) c->kind = ArgInt(args[2]);
}
BUILTIN(F_PartChangerTypes)
{
    if (RChanger* c = Member(kChangers, args)) {
        // The changer stores a source and a target type index; neither is checked against the
        // existing types.
        c->type_from = ArgInt(args[2]);
        c->type_to = ArgInt(args[3]);
    }
}

// ---- Effects ----------------------------------------------------------------------------

template <bool Above>
BUILTIN(F_EffectCreate)
{
    // Above is a template parameter, so effect_create_above and effect_create_below are this one
    // body with a fixed layer choice.
    EffectCreate(Above, ArgInt(args[0]), ArgReal(args[1]), ArgReal(args[2]), ArgInt(args[3]),
                 ArgInt(args[4]));
}
BUILTIN(F_EffectClear)
{
    // Empties the particles of both effect systems.
    EffectsClear();
}

// Each entry gives the script name, the handler and the argument count; part_type_color and
// part_type_alpha reuse the three-value handlers under a second name.
const RFunctionEntry kParticleFunctions[] = {
    {"part_type_create", F_PartTypeCreate, 0},
    {"part_type_destroy", F_PartTypeDestroy, 1},
    {"part_type_exists", F_PartTypeExists, 1},
    {"part_type_clear", F_PartTypeClear, 1},
    {"part_type_shape", F_PartTypeShape, 2},
    {"part_type_sprite", F_PartTypeSprite, 5},
    {"part_type_size", F_PartTypeSize, 5},
    {"part_type_scale", F_PartTypeScale, 3},
    {"part_type_life", F_PartTypeLife, 3},
    {"part_type_step", F_PartTypeStep, 3},
    {"part_type_death", F_PartTypeDeath, 3},
    {"part_type_speed", F_PartTypeSpeed, 5},
    {"part_type_direction", F_PartTypeDirection, 5},
    {"part_type_orientation", F_PartTypeOrientation, 6},
    {"part_type_gravity", F_PartTypeGravity, 3},
    {"part_type_color_mix", F_PartTypeColour<PCOLOUR_MIX, 2>, 3},
    {"part_type_color_rgb", F_PartTypeColour<PCOLOUR_RGB, 6>, 7},
    {"part_type_color_hsv", F_PartTypeColour<PCOLOUR_HSV, 6>, 7},
    {"part_type_color1", F_PartTypeColour<PCOLOUR_ONE, 1>, 2},
    {"part_type_color2", F_PartTypeColour<PCOLOUR_TWO, 2>, 3},
    {"part_type_color3", F_PartTypeColour<PCOLOUR_THREE, 3>, 4},
    {"part_type_color", F_PartTypeColour<PCOLOUR_THREE, 3>, 4},
    {"part_type_alpha1", F_PartTypeAlpha1, 2},
    {"part_type_alpha2", F_PartTypeAlpha2, 3},
    {"part_type_alpha3", F_PartTypeAlpha3, 4},
    {"part_type_alpha", F_PartTypeAlpha3, 4},
    {"part_type_blend", F_PartTypeBlend, 2},
    {"part_system_create", F_PartSystemCreate, 0},
    {"part_system_destroy", F_PartSystemDestroy, 1},
    {"part_system_exists", F_PartSystemExists, 1},
    {"part_system_clear", F_PartSystemClear, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2},
    {"part_system_depth", F_PartSystemDepth, 2},
    {"part_system_position", F_PartSystemPosition, 3},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2},
    {"part_system_update", F_PartSystemUpdate, 1},
    {"part_system_drawit", F_PartSystemDrawit, 1},
    {"part_particles_create", F_PartParticlesCreate, 5},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6},
    {"part_particles_clear", F_PartParticlesClear, 1},
    {"part_particles_count", F_PartParticlesCount, 1},
    {"part_emitter_create", F_MemberCreate<kEmitters>, 1},
    {"part_emitter_destroy", F_MemberDestroy<kEmitters>, 2},
    {"part_emitter_destroy_all", F_MemberDestroyAll<kEmitters>, 1},
    {"part_emitter_exists", F_MemberExists<kEmitters>, 2},
    {"part_emitter_clear", F_MemberClear<kEmitters>, 2},
    {"part_emitter_region", F_PartEmitterRegion, 8},
    {"part_emitter_burst", F_PartEmitterBurst, 4},
    {"part_emitter_stream", F_PartEmitterStream, 4},
    {"part_attractor_create", F_MemberCreate<kAttractors>, 1},
    {"part_attractor_destroy", F_MemberDestroy<kAttractors>, 2},
    {"part_attractor_destroy_all", F_MemberDestroyAll<kAttractors>, 1},
    {"part_attractor_exists", F_MemberExists<kAttractors>, 2},
    {"part_attractor_clear", F_MemberClear<kAttractors>, 2},
    {"part_attractor_position", F_PartAttractorPosition, 4},
    {"part_attractor_force", F_PartAttractorForce, 6},
    {"part_destroyer_create", F_MemberCreate<kDestroyers>, 1},
    {"part_destroyer_destroy", F_MemberDestroy<kDestroyers>, 2},
    {"part_destroyer_destroy_all", F_MemberDestroyAll<kDestroyers>, 1},
    {"part_destroyer_exists", F_MemberExists<kDestroyers>, 2},
    {"part_destroyer_clear", F_MemberClear<kDestroyers>, 2},
    {"part_destroyer_region", F_PartDestroyerRegion, 7},
    {"part_deflector_create", F_MemberCreate<kDeflectors>, 1},
    {"part_deflector_destroy", F_MemberDestroy<kDeflectors>, 2},
    {"part_deflector_destroy_all", F_MemberDestroyAll<kDeflectors>, 1},
    {"part_deflector_exists", F_MemberExists<kDeflectors>, 2},
    {"part_deflector_clear", F_MemberClear<kDeflectors>, 2},
    {"part_deflector_region", F_PartDeflectorRegion, 6},
    {"part_deflector_kind", F_PartDeflectorKind, 3},
    {"part_deflector_friction", F_PartDeflectorFriction, 3},
    {"part_changer_create", F_MemberCreate<kChangers>, 1},
    {"part_changer_destroy", F_MemberDestroy<kChangers>, 2},
    {"part_changer_destroy_all", F_MemberDestroyAll<kChangers>, 1},
    {"part_changer_exists", F_MemberExists<kChangers>, 2},
    {"part_changer_clear", F_MemberClear<kChangers>, 2},
    {"part_changer_region", F_PartChangerRegion, 7},
    {"part_changer_kind", F_PartChangerKind, 3},
    {"part_changer_types", F_PartChangerTypes, 4},
    {"effect_create_below", F_EffectCreate<false>, 5},
    {"effect_create_above", F_EffectCreate<true>, 5},
    {"effect_clear", F_EffectClear, 0},
};

}  // namespace

void RegisterParticleFunctions()
{
    // Hands the whole table to the registry at once, so every name above becomes callable
    // together.
    RegisterFamily(kParticleFunctions);
}
