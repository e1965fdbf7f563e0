/*
 * Teaches the node factory the "particle" type, whose builder reads the effect's file name from a
 * scene description and hands it to ParticleSystem::create.
 */
#include "engine/particle/ParticleNodeType.h"

#include <nlohmann/json.hpp>

#include "engine/particle/ParticleSystem.h"
#include "engine/ui/NodeFactory.h"
#include "engine/ui/SceneFieldReader.h"

namespace engine {

void registerParticleNodeType() {
    NodeFactory::getInstance().registerType(
        "particle", [](const nlohmann::json& description, const std::string& file) -> Node* {
            // A missing or non-string name becomes an empty string instead of failing, since
            // get<std::string>() throws on other JSON types.
            auto name = description.find("name");
            SceneFieldReader fields(
                description, file,
                name != description.end() && name->is_string() ? name->get<std::string>() : "");
            std::optional<std::string> particleFile = fields.string("file");
            if (!particleFile) {
                fields.warn("a particle node needs a \"file\"");
                return nullptr;
            }
            return ParticleSystem::create(*particleFile);
        });
}

}  // namespace engine
