// What a particle system emits: every value a particle file can set (keys documented in
// docs/content-format.md "Particle files"), and the reader that takes them from a parsed
// file, forgiving every fault but reporting it.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

class PlistValue;

// Most particles a system keeps alive, whatever a file asks for.
inline constexpr int kMaxParticles = 10000;

enum class ParticleEmitterMode {
    // Particles fly off with a speed and feel gravity, radial and tangential acceleration.
    Gravity,
    // Particles circle the emitter point, their radius going from start to end.
    Radius,
};

enum class ParticlePositionType {
    // A particle stays where it was born in the world: moving the emitter or any of its
    // ancestors leaves a trail.
    Free,
    // A particle follows the emitter's parent, but not the emitter's own later moves.
    Relative,
    // A particle moves with the emitter, as if it were a child.
    Grouped,
};

// Every value a particle file can give; the defaults are those of a file without the key.
// Angles are degrees: the emission angle counter-clockwise from +x, spins clockwise (as
// node rotations), rotatePerSecond counter-clockwise. Lengths are points of the node's
// space, times seconds, colours 0 to 1. Each `...Variance` widens its value by a uniform
// amount in [-variance, +variance] per particle.
struct ParticleSettings {
    // Most particles alive at once.
    int totalParticles = 100;
    // Particles per second while active.
    float emissionRate = 100.f;
    // Seconds of emission; -1 (any negative value) emits until stopped; 0 emits
    // totalParticles at once on the first update.
    float duration = -1.f;

    float life = 1.f, lifeVariance = 0.f;
    float angle = 90.f, angleVariance = 0.f;
    Vec2 sourcePositionVariance;

    // Side of the particle's quad (its longer side, the texture keeping its aspect).
    // endSize -1: the start size throughout.
    float startSize = 8.f, startSizeVariance = 0.f;
    float endSize = -1.f, endSizeVariance = 0.f;
    Color4F startColor{1.f, 1.f, 1.f, 1.f}, startColorVariance;
    Color4F endColor{1.f, 1.f, 1.f, 0.f}, endColorVariance;
    float startSpin = 0.f, startSpinVariance = 0.f;
    float endSpin = 0.f, endSpinVariance = 0.f;

    ParticleEmitterMode emitterMode = ParticleEmitterMode::Gravity;
    // Gravity mode.
    Vec2 gravity;
    float speed = 0.f, speedVariance = 0.f;
    float radialAcceleration = 0.f, radialAccelerationVariance = 0.f;
    float tangentialAcceleration = 0.f, tangentialAccelerationVariance = 0.f;
    // Each particle turns to face its direction of flight (its spin is then ignored).
    bool rotationIsDirection = false;
    // Radius mode. endRadius -1: the start radius throughout.
    float startRadius = 0.f, startRadiusVariance = 0.f;
    float endRadius = -1.f, endRadiusVariance = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVariance = 0.f;

    ParticlePositionType positionType = ParticlePositionType::Free;
    BlendMode blend = BlendMode::Normal;
    // Content picture; empty or missing: the particles live but draw nothing.
    std::string texture;
};

// Reads the keys of a particle file's root dictionary. A missing key, or one of the wrong
// type or out of range, keeps its default; whatever was wrong with the file goes into one
// log line naming `sourceName` (once per name).
ParticleSettings readParticleSettings(const PlistValue& root, const std::string& sourceName);

}  // namespace engine
