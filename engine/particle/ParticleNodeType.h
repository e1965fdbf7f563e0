// Lets UI scene files hold particle systems: registers the scene type "particle" (its
// field "file" names the particle file) with the scene loader's node factory. The
// library calls it once at launch; calling it again changes nothing.
#pragma once

namespace engine {

void registerParticleNodeType();

}  // namespace engine
