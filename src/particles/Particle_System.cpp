/*
 * Keeps a table of particle systems and runs each system's step over its particles, which are
 * stored as parallel column arrays. An update ages the particles (spawning step and death
 * particles and compacting out the dead), then moves them in runs of equal type. It then applies
 * deflectors, changers and destroyers, recomputes size, colour and alpha, and finally lets the
 * emitters stream new particles. Motion is held both as a vector (vx, vy) and as speed and
 * direction; polar_stale marks rows whose speed and direction must be worked out from the vector,
 * which CPolarColumn and SyncPolar do. Destroyed slots hold a fresh record that is not in use, and
 * ParticleSystemCreate reuses them.
 */
#include "particles/Particle_System.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "particles/Particle_Draw.h"
#include "stdlib/Support_Random.h"

namespace {

// Every slot holds a non-null record once created, because creation fills the slot at once and
// destruction puts a fresh record in it; that is why the loops below dereference without checking.
// in_use tells live slots from free ones.
std::vector<std::unique_ptr<CParticleSystem>> g_systems;

constexpr double kRadians = std::numbers::pi / 180;
// Returned by the depth queries when no drawing system qualifies; a system whose depth is not
// above this value is never found by them.
constexpr double kNoDepth = -1000000000;
// A system stops growing here: a type that multiplies on every death or step
// would otherwise exhaust the memory in a few dozen steps.
constexpr size_t kMaxParticles = 10000000;

// What a particle of a destroyed type does: it ages and otherwise stays as it is.
const RParticleType kInertType = [] {
    // Gravity is set to 0 here, so GravityOf gives a zero vector for particles whose type is gone.
    RParticleType t;
    t.gravity_amount = 0;
    t.shape = -1;
    return t;
}();

// The type of particles in a run of equal type indices, looked up once per run.
class CTypeCache {
  public:
    // Looks the type up again only when the index changes, so types 3, 3, 3, 5 cost two lookups. A
    // cache lives for one pass only, so each pass sees the type table as it is then.
    const RParticleType& Of(int32_t index)
    {
        // The null check covers the first call: m_index starts at -1, so a first particle of type
        // -1 would otherwise return through a null pointer.
        if (index != m_index || !m_type) {
            m_index = index;
            const RParticleType* t = ParticleTypeGet(index);
            m_type = t ? t : &kInertType;
        }
        return *m_type;
    }

  private:
    int32_t m_index = -1;
    const RParticleType* m_type = nullptr;
};

// An empty or inverted region contains nothing. dx and dy place the point in [-1, 1] from the
// centre. For region 0..10 × 0..20, the point (10, 20) gives dx = 1 and dy = 1: inside as a
// rectangle, but outside as an ellipse (2 > 1) or a diamond. PS_LINE and unknown shapes test as
// rectangles.
bool InRegion(const RRegion& r, int32_t shape, double x, double y)
{
    if (!(r.xmin < r.xmax && r.ymin < r.ymax)) return false;
    if (x < r.xmin || x > r.xmax || y < r.ymin || y > r.ymax) return false;
    const double dx = 2 * (x - (r.xmin + r.xmax) / 2) / (r.xmax - r.xmin);
    const double dy = 2 * (y - (r.ymin + r.ymax) / 2) / (r.ymax - r.ymin);
    if (shape == PS_ELLIPSE) return dx * dx + dy * dy <= 1;
    if (shape == PS_DIAMOND) return std::fabs(dx) + std::fabs(dy) <= 1;
    return true;
}

// A value in [0, 1] from a distribution.
double Distributed(int32_t distribution)
{
    // Linear and unknown distributions are uniform. The Gaussian case samples g in [-3, 3) by
    // rejection, keeping it with probability exp(-g²/2), then maps it to [0, 1] centred on 0.5.
    // The inverse case shifts negative g up by 6, so values crowd towards 0 and 1: g = -0.2 gives
    // 5.8 / 6 ≈ 0.967, and g = 0.2 gives 0.033.
    if (distribution != PS_GAUSSIAN && distribution != PS_INVGAUSSIAN) return RandomReal();
    double g;
    for (;;) {
        g = (RandomReal() - 0.5) * 6;
        if (std::exp(-g * g * 0.5) > RandomReal()) break;
    }
    if (distribution == PS_GAUSSIAN) return (g + 3) / 6;
    if (g < 0) g += 6;
    return g / 6;
}

}  // namespace

// ---- Particle arrays -------------------------------------------------------------------

void ParticlePolar(double vx, double vy, double& speed, double& direction)
{
    // Plain square root: the library's hypot guards against overflow that pixel speeds never reach,
    // at several times the cost.
    speed = std::sqrt(vx * vx + vy * vy);
    // Screen y points down, so -vy makes upward motion 90°: the vector (0, -2) gives speed 2 and
    // direction 90. A tiny negative angle plus 360 can round to exactly 360, which the second
    // check brings back to 0.
    direction = std::atan2(-vy, vx) / kRadians;
    if (direction < 0) direction += 360;
    if (direction >= 360) direction -= 360;
}

// Being const, a stale read computes the value from the vector on every read without storing it;
// SyncPolar stores it.
double CPolarColumn::operator[](size_t i) const
{
    const RParticleArrays& p = m_owner;
    if (!p.polar_stale[i]) return m_direction ? p.polar_direction[i] : p.polar_speed[i];
    double speed, direction;
    ParticlePolar(p.vx[i], p.vy[i], speed, direction);
    return m_direction ? direction : speed;
}

// The zero pushes reserve the row so that SetMotion, called last, can index it. xprevious and
// yprevious start at the spawn position.
void RParticleArrays::Append(const RParticle& p)
{
    type.push_back(p.type);
    age.push_back(p.age);
    life.push_back(p.life);
    colour.push_back(p.colour);
    start_subimage.push_back(p.start_subimage);
    random.push_back(p.random);
    x.push_back(p.x);
    y.push_back(p.y);
    xprevious.push_back(p.x);
    yprevious.push_back(p.y);
    angle.push_back(p.angle);
    alpha.push_back(p.alpha);
    size.push_back(p.size);
    vx.push_back(0);
    vy.push_back(0);
    polar_speed.push_back(0);
    polar_direction.push_back(0);
    polar_stale.push_back(0);
    alive.push_back(1);
    SetMotion(Count() - 1, p.speed, p.direction);
}

// Speed and direction go through the polar columns, so stale rows yield values computed from the
// vector. xprevious, yprevious, the vector and alive are not part of RParticle.
RParticle RParticleArrays::Get(size_t i) const
{
    RParticle p;
    p.type = type[i];
    p.age = age[i];
    p.life = life[i];
    p.x = x[i];
    p.y = y[i];
    p.speed = speed[i];
    p.direction = direction[i];
    p.angle = angle[i];
    p.colour = colour[i];
    p.alpha = alpha[i];
    p.size = size[i];
    p.start_subimage = start_subimage[i];
    p.random = random[i];
    return p;
}

// Motion goes through SetMotion, which rewrites the vector and clears the stale mark, so the two
// forms of motion stay in agreement.
void RParticleArrays::Set(size_t i, const RParticle& p)
{
    type[i] = p.type;
    age[i] = p.age;
    life[i] = p.life;
    x[i] = p.x;
    y[i] = p.y;
    SetMotion(i, p.speed, p.direction);
    angle[i] = p.angle;
    colour[i] = p.colour;
    alpha[i] = p.alpha;
    size[i] = p.size;
    start_subimage[i] = p.start_subimage;
    random[i] = p.random;
}

// Only the vector uses the clamped speed; the stored speed may stay negative. With s = 3 and d =
// 90 the vector is (≈0, -3), which is upward. With s = -2 the vector is (0, 0), but polar_speed
// keeps -2 for the next increment.
void RParticleArrays::SetMotion(size_t i, double s, double d)
{
    polar_speed[i] = s;
    polar_direction[i] = d;
    polar_stale[i] = 0;
    // A step first raises a negative speed to 0.
    const double moving = std::max(0.0, s);
    vx[i] = moving * std::cos(d * kRadians);
    vy[i] = -(moving * std::sin(d * kRadians));
}

void RParticleArrays::SyncPolar(size_t i)
{
    if (!polar_stale[i]) return;
    ParticlePolar(vx[i], vy[i], polar_speed[i], polar_direction[i]);
    polar_stale[i] = 0;
}

// This is a single stable pass; kept never passes i, so no unread row is overwritten. A column
// added to RParticleColumns must be added both to the copy block and to the resize lists below.
void RParticleArrays::Compact()
{
    const size_t n = Count();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!alive[i]) continue;
        if (kept != i) {
            type[kept] = type[i];
            age[kept] = age[i];
            life[kept] = life[i];
            colour[kept] = colour[i];
            start_subimage[kept] = start_subimage[i];
            random[kept] = random[i];
            x[kept] = x[i];
            y[kept] = y[i];
            xprevious[kept] = xprevious[i];
            yprevious[kept] = yprevious[i];
            angle[kept] = angle[i];
            alpha[kept] = alpha[i];
            size[kept] = size[i];
            vx[kept] = vx[i];
            vy[kept] = vy[i];
            polar_speed[kept] = polar_speed[i];
            polar_direction[kept] = polar_direction[i];
            polar_stale[kept] = polar_stale[i];
            alive[kept] = 1;
        }
        ++kept;
    }
    if (kept == n) return;
    for (auto* v : {&type, &age, &life, &colour, &start_subimage, &random}) v->resize(kept);
    for (auto* v : DoubleColumns()) v->resize(kept);
    polar_stale.resize(kept);
    alive.resize(kept);
}

void RParticleArrays::Clear()
{
    for (auto* v : {&type, &age, &life, &colour, &start_subimage, &random}) v->clear();
    for (auto* v : DoubleColumns()) v->clear();
    polar_stale.clear();
    alive.clear();
}

// ---- One system -------------------------------------------------------------------------

void CParticleSystem::Clear()
{
    *this = CParticleSystem{};
    // The assignment resets every member, including in_use, to its default. This relies on
    // RParticleArrays assigning only its columns, so the speed and direction views stay bound to
    // this object. in_use is then restored to keep the slot live.
    in_use = true;
}

// An unknown type makes nothing, and a number of zero or less makes nothing. Creation stops at
// kMaxParticles, so fewer than number particles may be added.
void CParticleSystem::Create(double px, double py, int32_t type, int32_t number)
{
    const RParticleType* t = ParticleTypeGet(type);
    if (!t) return;
    for (int32_t k = 0; k < number && particles.Count() < kMaxParticles; ++k)
        particles.Append(ParticleMake(*t, type, px, py));
}

// Only the rows this call actually appended are recoloured, counted from the size before creation.
void CParticleSystem::CreateColour(double px, double py, int32_t type, int32_t colour, int32_t number)
{
    const size_t first = particles.Count();
    Create(px, py, type, number);
    for (size_t i = first; i < particles.Count(); ++i) particles.colour[i] = colour;
}

// g and l are fractions across the region. Under the inverse Gaussian, one of the two is redrawn
// uniformly, so points gather along either the left and right edges or the top and bottom ones.
// Ellipse and diamond reject points outside the shape inscribed in the unit square. A line uses g
// for both axes, so on region 0..100 × 0..40 the value g = 0.25 gives (25, 10) on the diagonal.
void CParticleSystem::Burst(const REmitter& e, int32_t type, int32_t number)
{
    const RParticleType* t = ParticleTypeGet(type);
    if (!t) return;
    const int32_t count = number < 0 ? ParticleCountOf(number) : number;
    for (int32_t k = 0; k < count && particles.Count() < kMaxParticles; ++k) {
        double g, l;
        for (;;) {
            g = Distributed(e.distribution);
            l = Distributed(e.distribution);
            if (e.distribution == PS_INVGAUSSIAN && e.shape != PS_LINE) {
                if (RandomReal() >= 0.5)
                    l = RandomReal();
                else
                    g = RandomReal();
            }
            if (e.shape == PS_ELLIPSE && (g - 0.5) * (g - 0.5) + (l - 0.5) * (l - 0.5) > 0.25) continue;
            if (e.shape == PS_DIAMOND && std::fabs(g - 0.5) + std::fabs(l - 0.5) > 0.5) continue;
            break;
        }
        const RRegion& r = e.region;
        const double px = r.xmin + g * (r.xmax - r.xmin);
        const double py =
            e.shape == PS_LINE ? r.ymin + g * (r.ymax - r.ymin) : r.ymin + l * (r.ymax - r.ymin);
        particles.Append(ParticleMake(*t, type, px, py));
    }
}

namespace {

// Age is raised before the test, so life 1 dies on its first update. Created particles go past n,
// so they are not aged in this pass. Compaction waits until after the loop so that indices stay
// valid during it.
void Age(CParticleSystem& s)
{
    RParticleArrays& p = s.particles;
    const size_t n = p.Count();
    CTypeCache types;
    bool deaths = false;
    for (size_t i = 0; i < n; ++i) {
        const RParticleType& t = types.Of(p.type[i]);
        if (++p.age[i] >= p.life[i]) {
            p.alive[i] = 0;
            deaths = true;
            if (const int32_t k = ParticleCountOf(t.death_number)) s.Create(p.x[i], p.y[i], t.death_type, k);
        } else if (t.step_number != 0) {
            if (const int32_t k = ParticleCountOf(t.step_number)) s.Create(p.x[i], p.y[i], t.step_type, k);
        }
    }
    if (deaths) p.Compact();
}

// The gravity of a type as a vector.
struct RGravity {
    double x = 0, y = 0;
};

// Degrees, with y negated for the screen: amount 0.5 at direction 270 gives about (0, 0.5), which
// is downward.
RGravity GravityOf(const RParticleType& t)
{
    return {std::cos(t.gravity_direction * kRadians) * t.gravity_amount,
            -std::sin(t.gravity_direction * kRadians) * t.gravity_amount};
}

// A run of particles whose type changes nothing but the orientation and adds
// gravity: the motion vector gains the gravity and is the step. Plain loops
// over the columns, no trigonometry.
void MoveSimple(RParticleArrays& p, size_t first, size_t end, const RParticleType& t, RGravity g)
{
    // The columns are separate vectors, so the no-alias promise of __restrict holds.
    double* __restrict x = p.x.data();
    double* __restrict y = p.y.data();
    double* __restrict xprevious = p.xprevious.data();
    double* __restrict yprevious = p.yprevious.data();
    double* __restrict vx = p.vx.data();
    double* __restrict vy = p.vy.data();
    double* __restrict angle = p.angle.data();
    const double turn = t.orientation_increment;
    for (size_t i = first; i < end; ++i) {
        xprevious[i] = x[i];
        yprevious[i] = y[i];
        angle[i] += turn;
        vx[i] += g.x;
        vy[i] += g.y;
        x[i] += vx[i];
        y[i] += vy[i];
    }
    // With gravity, the vector has changed, so the polar values of the whole run go stale. Without
    // it, only a negative speed is raised to 0, matching the vector SetMotion already built.
    if (t.gravity_amount != 0) {
        std::fill(p.polar_stale.begin() + std::ptrdiff_t(first), p.polar_stale.begin() + std::ptrdiff_t(end),
                  uint8_t(1));
    } else {
        double* __restrict speed = p.polar_speed.data();
        for (size_t i = first; i < end; ++i) speed[i] = std::max(0.0, speed[i]);
    }
}

// One particle whose type has increments or wiggles, or under attractors.
void MoveOne(CParticleSystem& s, size_t i, const RParticleType& t, RGravity g, bool attractors)
{
    // The increments act on speed and direction, so any stale values are stored first.
    RParticleArrays& p = s.particles;
    p.SyncPolar(i);
    const double x = p.x[i], y = p.y[i];
    p.xprevious[i] = x;
    p.yprevious[i] = y;
    double speed = std::max(0.0, p.polar_speed[i] + t.speed_increment);
    double direction = p.polar_direction[i] + t.direction_increment;
    p.angle[i] += t.orientation_increment;
    const bool wiggles = t.speed_wiggle != 0 || t.direction_wiggle != 0;
    // Under gravity or attractors, the motion is rebuilt as a vector, given gravity and the
    // additive pulls, and stored back in both forms. Non-additive pulls (ex, ey) shift the
    // position this step only and leave the motion as it was.
    if (t.gravity_amount != 0 || attractors) {
        double vx = speed * std::cos(direction * kRadians), vy = -speed * std::sin(direction * kRadians);
        vx += g.x;
        vy += g.y;
        double ex = 0, ey = 0;
        for (const RAttractor& a : s.attractors) {
            if (!a.in_use) continue;
            const double d = std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y));
            if (!(d <= a.distance && d != 0 && a.force != 0 && a.distance != 0)) continue;
            // force / d times the offset gives a pull of length force towards the attractor.
            // Linear scales it by the share of the distance left: force 2, distance 100 and d 50
            // give a pull of length 1. A negative force pushes away, and a particle exactly on the
            // attractor is skipped.
            double factor = a.force / d;
            const double near = (a.distance - d) / a.distance;
            if (a.kind == PS_FORCE_LINEAR) factor *= near;
            if (a.kind == PS_FORCE_QUADRATIC) factor *= near * near;
            if (a.additive) {
                vx += factor * (a.x - x);
                vy += factor * (a.y - y);
            } else {
                ex += factor * (a.x - x);
                ey += factor * (a.y - y);
            }
        }
        ParticlePolar(vx, vy, speed, direction);
        p.polar_speed[i] = speed;
        p.polar_direction[i] = direction;
        p.vx[i] = vx;
        p.vy[i] = vy;
        // Without wiggles the step is the motion vector itself.
        if (!wiggles) {
            p.x[i] = x + vx + ex;
            p.y[i] = y + vy + ey;
            return;
        }
        p.x[i] = x + ex;
        p.y[i] = y + ey;
    } else {
        // Without gravity or attractors, SetMotion keeps the vector and the polar values in step
        // without a stale mark.
        p.SetMotion(i, speed, direction);
        if (!wiggles) {
            p.x[i] += p.vx[i];
            p.y[i] += p.vy[i];
            return;
        }
    }
    // The wiggle changes only this step's displacement and never the stored motion, so it does not
    // accumulate. The random value offsets the phase for each particle.
    const double phase = p.age[i];
    const double step =
        speed + (t.speed_wiggle != 0 ? t.speed_wiggle * ParticleWave(20, phase + 4.0 * p.random[i]) : 0);
    const double heading =
        direction +
        (t.direction_wiggle != 0 ? t.direction_wiggle * ParticleWave(24, phase + 3.0 * p.random[i]) : 0);
    p.x[i] += step * std::cos(heading * kRadians);
    p.y[i] -= step * std::sin(heading * kRadians);
}

// Any attractor in use sends every particle down the per-particle path. Types [2, 2, 5, 2] form
// three runs, each with one lookup and one gravity vector.
void Move(CParticleSystem& s)
{
    RParticleArrays& p = s.particles;
    bool attractors = false;
    for (const RAttractor& a : s.attractors) attractors = attractors || a.in_use;
    CTypeCache types;
    const size_t n = p.Count();
    // Runs of equal types, each moved the cheapest way its type allows.
    for (size_t first = 0, end; first < n; first = end) {
        end = first + 1;
        while (end < n && p.type[end] == p.type[first]) ++end;
        const RParticleType& t = types.Of(p.type[first]);
        const RGravity g = GravityOf(t);
        const bool simple = !attractors && t.speed_increment == 0 && t.direction_increment == 0 &&
                            t.speed_wiggle == 0 && t.direction_wiggle == 0;
        if (simple) {
            MoveSimple(p, first, end, t, g);
            continue;
        }
        for (size_t i = first; i < end; ++i) MoveOne(s, i, t, g, attractors);
    }
}

// Direction is read through the view, so stale rows are computed from the vector. The position is
// mirrored about the previous one along one axis. Horizontal maps 30 to 150 and 270 to 270;
// vertical maps 30 to 330. Friction lowers the speed, with a floor of 0.
void Deflect(CParticleSystem& s)
{
    RParticleArrays& p = s.particles;
    for (const RDeflector& d : s.deflectors) {
        if (!d.in_use) continue;
        for (size_t i = 0; i < p.Count(); ++i) {
            if (!InRegion(d.region, PS_RECTANGLE, p.x[i], p.y[i])) continue;
            double direction = p.direction[i];
            if (d.kind == PS_DEFLECT_HORIZONTAL) {
                direction = 180 - direction;
                if (direction < 0) direction += 360;
                p.x[i] = p.xprevious[i] - (p.x[i] - p.xprevious[i]);
            } else {
                direction = 360 - direction;
                p.y[i] = p.yprevious[i] - (p.y[i] - p.yprevious[i]);
            }
            p.SetMotion(i, std::max(0.0, p.speed[i] - d.friction), direction);
        }
    }
}

// Changers run in table order, so a particle changed by one changer can be changed again by a
// later changer in the same step. ALL takes the newly made particle whole; SHAPE takes its look
// but keeps motion, age and life; MOTION takes its speed and direction. Other kinds change only
// the type.
void Change(CParticleSystem& s)
{
    RParticleArrays& p = s.particles;
    for (const RChanger& c : s.changers) {
        if (!c.in_use) continue;
        const RParticleType* to = ParticleTypeGet(c.type_to);
        // Without a type to change into there is nothing to make; the particle stays as it is.
        if (!to) continue;
        for (size_t i = 0; i < p.Count(); ++i) {
            if (p.type[i] != c.type_from || !InRegion(c.region, c.shape, p.x[i], p.y[i])) continue;
            const RParticle made = ParticleMake(*to, c.type_to, p.x[i], p.y[i]);
            RParticle changed = p.Get(i);
            changed.type = c.type_to;
            if (c.kind == PS_CHANGE_ALL) {
                changed = made;
            } else if (c.kind == PS_CHANGE_SHAPE) {
                changed.angle = made.angle;
                changed.colour = made.colour;
                changed.alpha = made.alpha;
                changed.size = made.size;
                changed.start_subimage = made.start_subimage;
            } else if (c.kind == PS_CHANGE_MOTION) {
                changed.speed = made.speed;
                changed.direction = made.direction;
            }
            p.Set(i, changed);
        }
    }
}

// Particles are marked first and compacted once, so a particle inside several regions is removed
// only once.
void Destroy(CParticleSystem& s)
{
    RParticleArrays& p = s.particles;
    bool deaths = false;
    for (const RDestroyer& d : s.destroyers) {
        if (!d.in_use) continue;
        for (size_t i = 0; i < p.Count(); ++i)
            if (InRegion(d.region, d.shape, p.x[i], p.y[i])) {
                p.alive[i] = 0;
                deaths = true;
            }
    }
    if (deaths) p.Compact();
}

// The size grows by the type's increment, with a floor of 0. by_life depends only on the cache key
// of type, age and life, so a reused key always has the matching last_colour. A valid PCOLOUR_ONE
// particle keeps its colour, and other kinds pass the particle's own colour to ParticleColour.
void Appear(CParticleSystem& s)
{
    RParticleArrays& p = s.particles;
    CTypeCache types;
    // Colour over the life and alpha depend on nothing but the type, age and
    // life, which neighbours made in the same step share: worked out once for
    // a run of equal ones.
    const RParticleType* last_type = nullptr;
    int32_t last_age = 0, last_life = 0, last_colour = 0;
    double last_alpha = 0;
    const size_t n = p.Count();
    for (size_t i = 0; i < n; ++i) {
        const RParticleType& t = types.Of(p.type[i]);
        p.size[i] = std::max(0.0, p.size[i] + t.size_increment);
        const int32_t age = p.age[i], life = p.life[i];
        const bool by_life =
            (t.colour_kind == PCOLOUR_TWO || t.colour_kind == PCOLOUR_THREE) && age >= 1 && life >= 1;
        if (&t != last_type || age != last_age || life != last_life) {
            last_type = &t;
            last_age = age;
            last_life = life;
            last_alpha = ParticleAlpha(t, age, life);
            if (by_life) last_colour = ParticleColour(t, age, life, 0);
        }
        if (by_life)
            p.colour[i] = last_colour;
        else if (t.colour_kind != PCOLOUR_ONE || age < 1 || life < 1)
            p.colour[i] = ParticleColour(t, age, life, p.colour[i]);
        p.alpha[i] = last_alpha;
    }
}

}  // namespace

// Particles spawned while aging are moved and restyled in this same update, while stream
// particles, made last, stay where they were placed. The three region passes are skipped when
// their tables are empty.
void CParticleSystem::Update()
{
    Age(*this);
    Move(*this);
    if (!deflectors.empty()) Deflect(*this);
    if (!changers.empty()) Change(*this);
    if (!destroyers.empty()) Destroy(*this);
    Appear(*this);
    for (size_t e = 0; e < emitters.size(); ++e) {
        const REmitter emitter = emitters[e];
        if (emitter.in_use && emitter.stream_number != 0)
            Burst(emitter, emitter.stream_type, emitter.stream_number);
    }
}

void CParticleSystem::Draw() const
{
    ParticlesDraw(particles, x, y, old_to_new);
}

// ---- The system table -------------------------------------------------------------------

int32_t ParticleSystemCreate()
{
    // Takes the first slot not in use, else appends one; the new record gives a system with all
    // default settings.
    size_t slot = 0;
    while (slot < g_systems.size() && g_systems[slot]->in_use) ++slot;
    if (slot == g_systems.size()) g_systems.push_back(nullptr);
    g_systems[slot] = std::make_unique<CParticleSystem>();
    g_systems[slot]->in_use = true;
    return int32_t(slot);
}

// Replacing the record frees the old system, so pointers obtained earlier for this index no longer
// refer to it.
void ParticleSystemDestroy(int32_t index)
{
    if (!ParticleSystemGet(index)) return;
    // A fresh record gives the particle storage back at once.
    g_systems[size_t(index)] = std::make_unique<CParticleSystem>();
}

CParticleSystem* ParticleSystemGet(int32_t index)
{
    if (index < 0 || size_t(index) >= g_systems.size() || !g_systems[size_t(index)]->in_use) return nullptr;
    return g_systems[size_t(index)].get();
}

// Systems with automatic_update off are skipped.
void ParticleSystemsUpdateAll()
{
    for (size_t i = 0; i < g_systems.size(); ++i)
        if (g_systems[i]->in_use && g_systems[i]->automatic_update) g_systems[i]->Update();
}

// The drawing walk starts here, then calls ParticleSystemsNextDepth with the last depth until it
// returns kNoDepth. Depths 5, 0, 0 and -3 give the calls 5, 0, -3 and then stop; DrawAt(0) draws
// both systems at 0.
double ParticleSystemsHighestDepth()
{
    double best = kNoDepth;
    for (const auto& s : g_systems)
        if (s->in_use && s->automatic_draw && s->depth > best) best = s->depth;
    return best;
}

double ParticleSystemsNextDepth(double below)
{
    double best = kNoDepth;
    for (const auto& s : g_systems)
        if (s->in_use && s->automatic_draw && s->depth < below && s->depth > best) best = s->depth;
    return best;
}

void ParticleSystemsDrawAt(double depth)
{
    for (const auto& s : g_systems)
        if (s->in_use && s->automatic_draw && std::fabs(s->depth - depth) < 0.01) s->Draw();
}

// Every record is destroyed and the next index created is 0.
void ParticleSystemDestroyAll()
{
    g_systems.clear();
}
