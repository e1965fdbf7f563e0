#include "engine/particle/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/ContentResolver.h"
#include "engine/content/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// Trigonometry in double, rounded to float: the desktop's and the browser build's C
// libraries differ in the last bit of float sin, cos and atan2, which moved the odd
// particle's edge pixels; their double results round to the same floats.
float cosOf(float rad) { return static_cast<float>(std::cos(static_cast<double>(rad))); }
float sinOf(float rad) { return static_cast<float>(std::sin(static_cast<double>(rad))); }
float angleOf(const Vec2& v) {
    return static_cast<float>(std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)));
}

// NaN gives 0.
float clamp01(float v) { return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f; }

float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.f; }

uint8_t toByte(float unit) { return static_cast<uint8_t>(std::lround(clamp01(unit) * 255.f)); }

// A particle whose values ran away (a size divided by a zero scale, say) is not drawn:
// its corners would be NaN, or so far off that the pixel maths would overflow.
bool isDrawable(const AffineTransform& t, const Size& quad, const Rect& bounds) {
    for (float v : {t.a, t.b, t.c, t.d, t.tx, t.ty, quad.width, quad.height}) {
        if (!std::isfinite(v)) return false;
    }
    constexpr float kFarAway = 1e7f;
    return bounds.getMinX() > -kFarAway && bounds.getMaxX() < kFarAway &&
           bounds.getMinY() > -kFarAway && bounds.getMaxY() < kFarAway;
}

}  // namespace

ParticleSystem* ParticleSystem::create() { return createAutoreleased<ParticleSystem>(); }

ParticleSystem* ParticleSystem::create(const std::string& file) {
    ParticleSystem* system = create();
    if (system) system->initWithFile(file);
    return system;
}

ParticleSystem* ParticleSystem::createWithSettings(const ParticleSettings& settings) {
    ParticleSystem* system = create();
    if (system) system->initWithSettings(settings);
    return system;
}

bool ParticleSystem::init() {
    setAnchorPoint(Vec2{0.5f, 0.5f});
    return Node::init();
}

bool ParticleSystem::initWithFile(const std::string& file) {
    fileName_ = file;
    std::optional<PlistValue> root;
    if (ContentResolver::getInstance().exists(file)) {
        root = loadPropertyList(file);  // logs its own line when the file is broken
    } else if (ContentResolver::isSafeName(file)) {
        logMissingOnce("PARTICLE", file, "missing particle file '%s'; it emits nothing",
                       file.c_str());
    }
    if (root && !root->isDict()) {
        logMissingOnce("PARTICLE", file,
                       "'%s' is not a dictionary of particle keys; it emits nothing", file.c_str());
        root.reset();
    }
    if (!root) {
        // A system of no particles, otherwise like the one the file would have made: the
        // game's steps on it (reset, stop, the active flag) go on as with the content.
        ParticleSettings empty;
        empty.totalParticles = 0;
        empty.emissionRate = 0.f;
        setSettings(empty);
        return true;
    }
    setSettings(readParticleSettings(*root, file));
    return true;
}

bool ParticleSystem::initWithSettings(const ParticleSettings& settings) {
    setSettings(settings);
    return true;
}

void ParticleSystem::setSettings(const ParticleSettings& settings) {
    if (!particles_.empty()) Director::notePictureChange();
    settings_ = settings;
    settings_.totalParticles = std::clamp(settings.totalParticles, 0, kMaxTotalParticles);
    settings_.emissionRate = std::max(settings.emissionRate, 0.f);
    setTotalParticles(settings_.totalParticles);
    if (settings_.texture.empty())
        texture_ = nullptr;
    else
        setTexture(settings_.texture);
}

void ParticleSystem::setTotalParticles(int total) {
    settings_.totalParticles = std::clamp(total, 0, kMaxTotalParticles);
    if (particles_.size() > static_cast<size_t>(settings_.totalParticles)) {
        particles_.resize(static_cast<size_t>(settings_.totalParticles));
        Director::notePictureChange();
    }
}

void ParticleSystem::setTexture(Texture* texture) {
    texture_ = texture;
    if (!particles_.empty()) Director::notePictureChange();
    settings_.texture = texture ? texture->getName() : std::string();
}

void ParticleSystem::setTexture(const std::string& file) {
    // The picture loader logs a missing file once; the particles then live unseen.
    texture_ = TextureCache::getInstance().addImage(file);
    settings_.texture = file;
    if (!particles_.empty()) Director::notePictureChange();
}

Texture* ParticleSystem::getTexture() const { return texture_.get(); }

std::string ParticleSystem::getPictureName() const { return texture_ ? texture_->getName() : ""; }

void ParticleSystem::stopSystem() {
    active_ = false;
    emitOwed_ = 0.0;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitOwed_ = 0.0;
    if (!particles_.empty()) Director::notePictureChange();
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Scheduled here rather than in init: cleanup on removal unschedules it, and a system
    // added again must run again.
    scheduleUpdate();
}

void ParticleSystem::emit(int count, const Vec2& origin, float firstAdvance, float spacing) {
    const ParticleSettings& s = settings_;
    for (int i = 0; i < count && !isFull(); ++i) {
        Particle p;
        p.origin = origin;
        // The order of the draws is fixed so that a seed replays the same particles.
        // Values set from code may be NaN (a size divided by a zero scale); such a
        // particle dies at once or is not drawn rather than living forever.
        float life = finiteOrZero(std::max(s.life + s.lifeVariance * randomMinus1To1(), 0.f));
        p.timeToLive = life;
        p.pos = Vec2{s.sourcePositionVariance.x * randomMinus1To1(),
                     s.sourcePositionVariance.y * randomMinus1To1()};

        auto vary = [](float base, float variance) { return base + variance * randomMinus1To1(); };
        Color4F start{clamp01(vary(s.startColor.r, s.startColorVariance.r)),
                      clamp01(vary(s.startColor.g, s.startColorVariance.g)),
                      clamp01(vary(s.startColor.b, s.startColorVariance.b)),
                      clamp01(vary(s.startColor.a, s.startColorVariance.a))};
        Color4F end{clamp01(vary(s.endColor.r, s.endColorVariance.r)),
                    clamp01(vary(s.endColor.g, s.endColorVariance.g)),
                    clamp01(vary(s.endColor.b, s.endColorVariance.b)),
                    clamp01(vary(s.endColor.a, s.endColorVariance.a))};
        float startSize = finiteOrZero(std::max(vary(s.startSize, s.startSizeVariance), 0.f));
        float endSize = vary(s.endSize, s.endSizeVariance);
        endSize = s.endSize < 0.f ? startSize : std::max(endSize, 0.f);
        float startSpin = vary(s.startSpin, s.startSpinVariance);
        float endSpin = vary(s.endSpin, s.endSpinVariance);
        float angle = vary(s.angle, s.angleVariance);

        // Rates of change per second of life; a zero life dies before it is drawn.
        float perSecond = life > 0.f ? 1.f / life : 0.f;
        p.color = start;
        p.deltaColor = Color4F{(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                               (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};
        p.size = startSize;
        p.deltaSize = (endSize - startSize) * perSecond;
        p.rotation = startSpin;
        p.deltaRotation = (endSpin - startSpin) * perSecond;

        if (s.emitterMode == ParticleEmitterMode::Gravity) {
            float speed = vary(s.speed, s.speedVariance);
            float rad = angle * kDegToRad;
            p.direction = Vec2{cosOf(rad) * speed, sinOf(rad) * speed};
            p.radialAccel = vary(s.radialAcceleration, s.radialAccelerationVariance);
            p.tangentialAccel = vary(s.tangentialAcceleration, s.tangentialAccelerationVariance);
            if (s.rotationIsDirection) p.rotation = -angle;
        } else {
            float startRadius = vary(s.startRadius, s.startRadiusVariance);
            float endRadius = vary(s.endRadius, s.endRadiusVariance);
            if (s.endRadius < 0.f) endRadius = startRadius;
            p.centre = p.pos;
            p.radius = startRadius;
            p.deltaRadius = (endRadius - startRadius) * perSecond;
            p.radiusAngle = angle;
            p.degreesPerSecond = vary(s.rotatePerSecond, s.rotatePerSecondVariance);
            float rad = angle * kDegToRad;
            p.pos = p.centre + Vec2{cosOf(rad), sinOf(rad)} * startRadius;
        }

        // A particle due earlier in the frame has already lived part of it.
        float lived = std::max(firstAdvance - spacing * static_cast<float>(i), 0.f);
        particles_.push_back(p);
        if (lived > 0.f) advance(particles_.back(), lived);
    }
}

void ParticleSystem::advance(Particle& p, float dt) const {
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.f) return;
    if (settings_.emitterMode == ParticleEmitterMode::Gravity) {
        Vec2 radial = p.pos.normalized();
        Vec2 tangential{-radial.y, radial.x};  // positive tangential turns counter-clockwise
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + settings_.gravity;
        p.direction += accel * dt;
        p.pos += p.direction * dt;
        if (settings_.rotationIsDirection && p.direction.lengthSquared() > 0.f)
            p.rotation = -angleOf(p.direction) / kDegToRad;
    } else {
        p.radiusAngle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        float rad = p.radiusAngle * kDegToRad;
        p.pos = p.centre + Vec2{cosOf(rad), sinOf(rad)} * p.radius;
    }
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(p.size + p.deltaSize * dt, 0.f);
    if (!settings_.rotationIsDirection || settings_.emitterMode != ParticleEmitterMode::Gravity)
        p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    const size_t oldCount = particles_.size();

    if (active_) {
        const float duration = settings_.duration;
        // The emitter point now, in the space the particles stay attached to.
        auto origin = [&] {
            Vec2 anchor = getAnchorPointInPoints();
            switch (settings_.positionType) {
                case ParticlePositionType::Free:
                    return getNodeToWorldTransform().apply(anchor);
                case ParticlePositionType::Relative:
                    return getNodeToParentTransform().apply(anchor);
                case ParticlePositionType::Grouped:
                    break;
            }
            return Vec2{};
        };
        if (duration == 0.f) {
            // An instant burst: everything at once, at the start of the first update after
            // a reset, so by its end they have lived the whole frame.
            if (elapsed_ == 0.f) emit(settings_.totalParticles, origin(), dt, 0.f);
        } else if (settings_.emissionRate > 0.f && !isFull()) {
            // Emit only over the part of this frame that lies within the duration.
            float emitTime = duration > 0.f ? std::clamp(duration - elapsed_, 0.f, dt) : dt;
            emitOwed_ += static_cast<double>(emitTime) * settings_.emissionRate;
            int due = static_cast<int>(std::min(std::floor(emitOwed_), 1e9));
            if (due > 0) {
                emitOwed_ -= due;
                // The last one became due emitOwed_ / rate before the end of the emission time.
                float spacing = 1.f / settings_.emissionRate;
                float lastAge = static_cast<float>(emitOwed_) * spacing + (dt - emitTime);
                float firstAge = std::min(lastAge + spacing * static_cast<float>(due - 1), dt);
                emit(due, origin(), firstAge, spacing);
            }
            // A full system waits a whole interval after a particle dies.
            if (isFull()) emitOwed_ = 0.0;
        } else if (isFull()) {
            emitOwed_ = 0.0;
        }
        elapsed_ += dt;
        if (duration >= 0.f && elapsed_ >= duration) stopSystem();
    }

    // Advance the particles that were alive before this frame, then drop the dead, keeping
    // the order of birth (which is also the order of drawing).
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        if (i < oldCount) advance(p, dt);
        if (p.timeToLive <= 0.f) continue;
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);
    // Live particles move, age and fade every frame; an empty system draws nothing.
    if (oldCount > 0 || !particles_.empty()) Director::notePictureChange();

    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        // Kept alive until the frame's pool drains, since the scheduler is still in our call.
        retain();
        removeFromParent();
        autorelease();
    }
}

AffineTransform ParticleSystem::particleBase(const Particle& p, const AffineTransform& nodeToWorld,
                                             const AffineTransform& parentToWorld) const {
    Vec2 originWorld;
    switch (settings_.positionType) {
        case ParticlePositionType::Free:
            originWorld = p.origin;
            break;
        case ParticlePositionType::Relative:
            originWorld = parentToWorld.apply(p.origin);
            break;
        case ParticlePositionType::Grouped:
            originWorld = nodeToWorld.apply(getAnchorPointInPoints());
            break;
    }
    AffineTransform base = nodeToWorld;
    base.tx = originWorld.x;
    base.ty = originWorld.y;
    return base;
}

Vec2 ParticleSystem::getParticleWorldPosition(size_t index) const {
    if (index >= particles_.size()) return {};
    Node* parent = getParent();
    AffineTransform parentToWorld = parent ? parent->getNodeToWorldTransform() : AffineTransform{};
    AffineTransform nodeToWorld = parentToWorld * getNodeToParentTransform();
    const Particle& p = particles_[index];
    return particleBase(p, nodeToWorld, parentToWorld).apply(p.pos);
}

void ParticleSystem::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                           float parentOpacity) {
    visitParentToWorld_ = parentToWorld;
    Node::visit(renderer, parentToWorld, parentOpacity);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, float opacity) {
    if (particles_.empty() || opacity <= 0.f) return;
    Texture* texture = getTexture();
    if (!texture) return;
    const Size textureSize = texture->getContentSize();
    if (textureSize.empty()) return;
    const Rect source{0.f, 0.f, textureSize.width, textureSize.height};
    // The particle's size is its quad's longer side; the picture keeps its proportions.
    const float longer = std::max(textureSize.width, textureSize.height);
    const float unitW = textureSize.width / longer, unitH = textureSize.height / longer;
    const float opacityUnit = opacity / 255.f;

    for (const Particle& p : particles_) {
        if (!(p.size > 0.f)) continue;
        uint8_t alpha = toByte(p.color.a * opacityUnit);
        if (alpha == 0) continue;
        const Size quad{p.size * unitW, p.size * unitH};
        // quad -> particle: centre the quad, spin it clockwise, move it to the particle.
        float rad = -p.rotation * kDegToRad;
        float cs = cosOf(rad), sn = sinOf(rad);
        float hx = -quad.width / 2.f, hy = -quad.height / 2.f;
        AffineTransform local{
            cs, sn, -sn, cs, cs * hx - sn * hy + p.pos.x, sn * hx + cs * hy + p.pos.y};
        AffineTransform quadToWorld = particleBase(p, nodeToWorld, visitParentToWorld_) * local;
        const Rect bounds = quadToWorld.apply(Rect{0.f, 0.f, quad.width, quad.height});
        if (!isDrawable(quadToWorld, quad, bounds)) continue;
        // Off-target particles are skipped here rather than clipped pixel by pixel.
        if (bounds.getMaxX() <= 0.f || bounds.getMinX() >= renderer.getWidth() ||
            bounds.getMaxY() <= 0.f || bounds.getMinY() >= renderer.getHeight())
            continue;
        Color4B tint{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), alpha};
        renderer.drawTexture(*texture, source, false, quadToWorld, quad, tint, settings_.blend);
    }
}

}  // namespace engine
