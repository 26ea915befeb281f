#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "particles/Particle_Type.h"

// Particle systems: the particles themselves and what acts on them.
//
// A system keeps its particles as a structure of arrays, one contiguous array
// per field in creation order, so the update walks memory straight through and
// never allocates per particle; deaths are compacted in place, keeping the
// order. Systems live in one table indexed from 0 whose freed slots are reused.

// Region shapes of emitters, destroyers and changers.
enum : int32_t { PS_RECTANGLE = 0, PS_ELLIPSE, PS_DIAMOND, PS_LINE };
enum : int32_t { PS_LINEAR = 0, PS_GAUSSIAN, PS_INVGAUSSIAN };
enum : int32_t { PS_FORCE_CONSTANT = 0, PS_FORCE_LINEAR, PS_FORCE_QUADRATIC };
enum : int32_t { PS_DEFLECT_VERTICAL = 0, PS_DEFLECT_HORIZONTAL };
enum : int32_t { PS_CHANGE_ALL = 0, PS_CHANGE_SHAPE, PS_CHANGE_MOTION };

struct RRegion {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct REmitter {
    bool in_use = false;
    int32_t stream_number = 0;
    RRegion region;
    int32_t distribution = PS_LINEAR, shape = PS_RECTANGLE, stream_type = 0;
};
struct RAttractor {
    bool in_use = false;
    double x = 0, y = 0, force = 0, distance = 0;
    int32_t kind = PS_FORCE_CONSTANT;
    bool additive = true;
};
struct RDestroyer {
    bool in_use = false;
    RRegion region;
    int32_t shape = PS_RECTANGLE;
};
struct RDeflector {
    bool in_use = false;
    RRegion region;
    int32_t kind = PS_DEFLECT_VERTICAL;
    double friction = 0;
};
struct RChanger {
    bool in_use = false;
    RRegion region;
    int32_t shape = PS_RECTANGLE, type_from = -1, type_to = -1, kind = PS_CHANGE_ALL;
};

// The particles of one system, field by field.
//
// Motion is kept as the vector (vx, vy) a particle moves by each step before
// wiggles, beside its speed and direction. A step under nothing but gravity
// adds the gravity to the vector and leaves speed and direction stale (a sine,
// a cosine and an arc tangent a particle saved); whatever reads them works them
// out from the vector as the step would have, and whatever sets them sets the
// vector from them.
struct RParticleColumns {
    std::vector<int32_t> type, age, life, colour, start_subimage, random;
    std::vector<double> x, y, xprevious, yprevious, angle, alpha, size;
    std::vector<double> vx, vy, polar_speed, polar_direction;
    std::vector<uint8_t> polar_stale, alive;

    std::array<std::vector<double>*, 11> DoubleColumns()
    {
        return {&x,    &y,  &xprevious, &yprevious,   &angle,          &alpha,
                &size, &vx, &vy,        &polar_speed, &polar_direction};
    }
};

struct RParticleArrays;

// Speeds or directions read by index, worked out from the vector where stale.
class CPolarColumn {
  public:
    CPolarColumn(const RParticleArrays& owner, bool direction) : m_owner(owner), m_direction(direction) {}
    CPolarColumn(const CPolarColumn&) = delete;
    CPolarColumn& operator=(const CPolarColumn&) = delete;
    double operator[](size_t i) const;

  private:
    const RParticleArrays& m_owner;
    bool m_direction;
};

struct RParticleArrays : RParticleColumns {
    RParticleArrays() = default;
    RParticleArrays(const RParticleArrays& other) : RParticleColumns(other) {}
    RParticleArrays(RParticleArrays&& other) noexcept : RParticleColumns(std::move(other)) {}
    RParticleArrays& operator=(const RParticleArrays& other)
    {
        RParticleColumns::operator=(other);
        return *this;
    }
    RParticleArrays& operator=(RParticleArrays&& other) noexcept
    {
        RParticleColumns::operator=(std::move(other));
        return *this;
    }

    const CPolarColumn speed{*this, false}, direction{*this, true};

    size_t Count() const { return type.size(); }
    void Append(const RParticle& p);
    RParticle Get(size_t i) const;
    void Set(size_t i, const RParticle& p);  // xprevious, yprevious and alive untouched
    // Sets speed and direction, and the vector from them (a negative speed moves as 0).
    void SetMotion(size_t i, double speed, double direction);
    // Speed and direction stored again where stale.
    void SyncPolar(size_t i);
    // Drops the dead, keeping the order of the others.
    void Compact();
    void Clear();
};

// Speed and direction of a motion vector, direction in [0, 360).
void ParticlePolar(double vx, double vy, double& speed, double& direction);

struct CParticleSystem {
    bool in_use = false;
    RParticleArrays particles;
    std::vector<REmitter> emitters;
    std::vector<RAttractor> attractors;
    std::vector<RDestroyer> destroyers;
    std::vector<RDeflector> deflectors;
    std::vector<RChanger> changers;
    bool old_to_new = true;
    double depth = 0;
    double x = 0, y = 0;
    bool automatic_update = true, automatic_draw = true;

    // Particles, members, order, depth, position and flags back to the defaults.
    void Clear();
    // Creates `number` particles of a valid type at (x, y); nothing otherwise.
    void Create(double x, double y, int32_t type, int32_t number);
    // The same, each new particle then in `colour`.
    void CreateColour(double x, double y, int32_t type, int32_t colour, int32_t number);
    // Particles of the type in the emitter's region: see ParticleCountOf for a negative number.
    void Burst(const REmitter& emitter, int32_t type, int32_t number);
    // One update: aging with step and death particles, motion, deflectors,
    // changers, destroyers, appearance, then the streams.
    void Update();
    // Draws every particle offset by the system's position.
    void Draw() const;
};

int32_t ParticleSystemCreate();
void ParticleSystemDestroy(int32_t index);
// The system of a valid index, else nullptr. The pointer lasts until the next creation.
CParticleSystem* ParticleSystemGet(int32_t index);
// Every valid system set to update itself, in index order.
void ParticleSystemsUpdateAll();
// Depth queries for room drawing over the systems that draw themselves.
double ParticleSystemsHighestDepth();
double ParticleSystemsNextDepth(double below);
void ParticleSystemsDrawAt(double depth);
// Every system destroyed (tests).
void ParticleSystemDestroyAll();

// A member of a system's table: first free entry reused, else appended.
template <typename T>
int32_t MemberCreate(std::vector<T>& table)
{
    size_t i = 0;
    while (i < table.size() && table[i].in_use) ++i;
    if (i == table.size()) table.emplace_back();
    table[i] = T{};
    table[i].in_use = true;
    return int32_t(i);
}
template <typename T>
T* MemberGet(std::vector<T>& table, int32_t index)
{
    if (index < 0 || size_t(index) >= table.size() || !table[size_t(index)].in_use) return nullptr;
    return &table[size_t(index)];
}
