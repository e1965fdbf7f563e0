// A particle emitter node: loaded from a particle file (a property list with our own keys,
// see docs/content-format.md "Particle files") or configured in code through
// ParticleSettings and the setters below.
//
// The system advances in update(), scheduled every frame while it is in the running scene,
// so the global time scale applies. Every random draw comes from the engine generator
// (randomMinus1To1), so a seeded run repeats particle for particle.
//
// Particles are emitted at the node's anchor point. Their offsets, speeds and sizes are in
// the node's own space, so the node's scale and rotation apply to them; the position type
// says what a particle stays attached to after its birth (see ParticlePositionType).
// A missing or unreadable file never fails creation: the system emits nothing and the log
// says what was missing.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/particle/ParticleSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class ParticleSystem : public Node {
public:
    static constexpr int kMaxTotalParticles = kMaxParticles;

    // The default settings, to be configured in code.
    static ParticleSystem* create();
    // A particle file through the content resolver (e.g. "cloth_stars.plist").
    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* createWithSettings(const ParticleSettings& settings);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSettings(const ParticleSettings& settings);

    // Emission -------------------------------------------------------------------------
    // Ends emission; live particles finish their lives.
    void stopSystem();
    // Drops every live particle and starts emitting afresh (elapsed time 0).
    void resetSystem();
    // Whether it still emits (false once the duration ended or after stopSystem).
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    bool isFull() const { return getParticleCount() >= settings_.totalParticles; }
    // Removes the system from its parent once it is inactive and its last particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    // Seconds since the last reset.
    float getElapsed() const { return elapsed_; }

    // Settings -------------------------------------------------------------------------
    const ParticleSettings& getSettings() const { return settings_; }
    // Replaces every setting (the texture too); live particles keep their own values.
    void setSettings(const ParticleSettings& settings);
    // The file the system was loaded from ("" when configured in code).
    const std::string& getFileName() const { return fileName_; }

    // Fewer than the live particles: the youngest are dropped.
    void setTotalParticles(int total);
    int getTotalParticles() const { return settings_.totalParticles; }
    void setEmissionRate(float rate) { settings_.emissionRate = rate > 0.f ? rate : 0.f; }
    float getEmissionRate() const { return settings_.emissionRate; }
    void setDuration(float seconds) { settings_.duration = seconds; }
    float getDuration() const { return settings_.duration; }
    void setPositionType(ParticlePositionType type) { changeDrawn(settings_.positionType, type); }
    ParticlePositionType getPositionType() const { return settings_.positionType; }
    void setEmitterMode(ParticleEmitterMode mode) { settings_.emitterMode = mode; }
    ParticleEmitterMode getEmitterMode() const { return settings_.emitterMode; }
    void setBlendMode(BlendMode blend) { changeDrawn(settings_.blend, blend); }
    BlendMode getBlendMode() const { return settings_.blend; }
    void setBlendAdditive(bool additive) {
        changeDrawn(settings_.blend, additive ? BlendMode::Additive : BlendMode::Normal);
    }
    bool isBlendAdditive() const { return settings_.blend == BlendMode::Additive; }

    void setLife(float v) { settings_.life = v; }
    float getLife() const { return settings_.life; }
    void setLifeVar(float v) { settings_.lifeVariance = v; }
    float getLifeVar() const { return settings_.lifeVariance; }
    void setAngle(float v) { settings_.angle = v; }
    float getAngle() const { return settings_.angle; }
    void setAngleVar(float v) { settings_.angleVariance = v; }
    float getAngleVar() const { return settings_.angleVariance; }
    void setPosVar(const Vec2& v) { settings_.sourcePositionVariance = v; }
    const Vec2& getPosVar() const { return settings_.sourcePositionVariance; }

    void setStartSize(float v) { settings_.startSize = v; }
    float getStartSize() const { return settings_.startSize; }
    void setStartSizeVar(float v) { settings_.startSizeVariance = v; }
    float getStartSizeVar() const { return settings_.startSizeVariance; }
    void setEndSize(float v) { settings_.endSize = v; }
    float getEndSize() const { return settings_.endSize; }
    void setEndSizeVar(float v) { settings_.endSizeVariance = v; }
    float getEndSizeVar() const { return settings_.endSizeVariance; }
    void setStartColor(const Color4F& c) { settings_.startColor = c; }
    const Color4F& getStartColor() const { return settings_.startColor; }
    void setStartColorVar(const Color4F& c) { settings_.startColorVariance = c; }
    const Color4F& getStartColorVar() const { return settings_.startColorVariance; }
    void setEndColor(const Color4F& c) { settings_.endColor = c; }
    const Color4F& getEndColor() const { return settings_.endColor; }
    void setEndColorVar(const Color4F& c) { settings_.endColorVariance = c; }
    const Color4F& getEndColorVar() const { return settings_.endColorVariance; }
    void setStartSpin(float v) { settings_.startSpin = v; }
    float getStartSpin() const { return settings_.startSpin; }
    void setStartSpinVar(float v) { settings_.startSpinVariance = v; }
    float getStartSpinVar() const { return settings_.startSpinVariance; }
    void setEndSpin(float v) { settings_.endSpin = v; }
    float getEndSpin() const { return settings_.endSpin; }
    void setEndSpinVar(float v) { settings_.endSpinVariance = v; }
    float getEndSpinVar() const { return settings_.endSpinVariance; }

    void setGravity(const Vec2& g) { settings_.gravity = g; }
    const Vec2& getGravity() const { return settings_.gravity; }
    void setSpeed(float v) { settings_.speed = v; }
    float getSpeed() const { return settings_.speed; }
    void setSpeedVar(float v) { settings_.speedVariance = v; }
    float getSpeedVar() const { return settings_.speedVariance; }
    void setRadialAccel(float v) { settings_.radialAcceleration = v; }
    float getRadialAccel() const { return settings_.radialAcceleration; }
    void setRadialAccelVar(float v) { settings_.radialAccelerationVariance = v; }
    float getRadialAccelVar() const { return settings_.radialAccelerationVariance; }
    void setTangentialAccel(float v) { settings_.tangentialAcceleration = v; }
    float getTangentialAccel() const { return settings_.tangentialAcceleration; }
    void setTangentialAccelVar(float v) { settings_.tangentialAccelerationVariance = v; }
    float getTangentialAccelVar() const { return settings_.tangentialAccelerationVariance; }
    void setRotationIsDir(bool v) { settings_.rotationIsDirection = v; }
    bool getRotationIsDir() const { return settings_.rotationIsDirection; }

    void setStartRadius(float v) { settings_.startRadius = v; }
    float getStartRadius() const { return settings_.startRadius; }
    void setStartRadiusVar(float v) { settings_.startRadiusVariance = v; }
    float getStartRadiusVar() const { return settings_.startRadiusVariance; }
    void setEndRadius(float v) { settings_.endRadius = v; }
    float getEndRadius() const { return settings_.endRadius; }
    void setEndRadiusVar(float v) { settings_.endRadiusVariance = v; }
    float getEndRadiusVar() const { return settings_.endRadiusVariance; }
    void setRotatePerSecond(float v) { settings_.rotatePerSecond = v; }
    float getRotatePerSecond() const { return settings_.rotatePerSecond; }
    void setRotatePerSecondVar(float v) { settings_.rotatePerSecondVariance = v; }
    float getRotatePerSecondVar() const { return settings_.rotatePerSecondVariance; }

    // Texture --------------------------------------------------------------------------
    // Replaces the picture of every particle, live ones included. Null draws nothing.
    void setTexture(Texture* texture);
    // A content picture by file name; a missing one draws nothing (the picture loader
    // logs it once).
    void setTexture(const std::string& file);
    // Null when none was given or it was missing.
    Texture* getTexture() const;
    // The particle picture's name ("" when there is none).
    std::string getPictureName() const override;

    // Live particles -------------------------------------------------------------------
    struct Particle {
        Vec2 pos;     // offset from the emitter point, node space
        Vec2 origin;  // emitter point at birth: world (free) or parent (relative) space
        Color4F color, deltaColor;
        float size = 0.f, deltaSize = 0.f;
        float rotation = 0.f, deltaRotation = 0.f;  // clockwise degrees
        float timeToLive = 0.f;
        // Gravity mode.
        Vec2 direction;  // velocity, points per second
        float radialAccel = 0.f, tangentialAccel = 0.f;
        // Radius mode.
        Vec2 centre;  // source position offset the circle is drawn around
        float radiusAngle = 0.f, degreesPerSecond = 0.f;  // counter-clockwise
        float radius = 0.f, deltaRadius = 0.f;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }
    // Where particle `index` is in the world now (through the current transforms).
    Vec2 getParticleWorldPosition(size_t index) const;

    // Node ------------------------------------------------------------------------------
    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) override;

private:
    void emit(int count, const Vec2& origin, float firstAdvance, float spacing);
    void advance(Particle& p, float dt) const;
    // Node-to-world with its translation moved to the particle's emitter point at birth.
    AffineTransform particleBase(const Particle& p, const AffineTransform& nodeToWorld,
                                 const AffineTransform& parentToWorld) const;

    ParticleSettings settings_;
    std::string fileName_;
    RefPtr<Texture> texture_;  // null: nothing is drawn
    std::vector<Particle> particles_;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0.f;
    double emitOwed_ = 0.0;  // particles due but not yet emitted (fraction carried)
    AffineTransform visitParentToWorld_;
};

}  // namespace engine
