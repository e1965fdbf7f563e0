// Makes the nodes of a UI scene file by type name. The loader asks the factory for every
// node it reads; modules that live above engine/ui (particles, the game) register their
// own types ("particle") without the loader knowing them. Built in: "node", "layer",
// "sprite" and "scrollview".
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class Node;

class NodeFactory {
public:
    // Builds a node (autoreleased) from its description in the scene file named `file`.
    // The loader applies the common fields (name, geometry, children...) afterwards, so a
    // creator reads only what is special to its type. Null means the node could not be
    // made; the loader then puts a plain node in its place.
    using Creator =
        std::function<Node*(const nlohmann::json& description, const std::string& file)>;

    static NodeFactory& getInstance();

    // Registering a type that exists replaces its creator.
    void registerType(const std::string& type, Creator creator);
    void unregisterType(const std::string& type);
    bool hasType(const std::string& type) const { return creators_.count(type) != 0; }
    // Null when the type is unknown (not logged: the loader says what was missing).
    Node* create(const std::string& type, const nlohmann::json& description,
                 const std::string& file) const;
    // Back to the built-in types only (tests start afresh).
    void resetToBuiltIns();

private:
    NodeFactory();
    std::map<std::string, Creator> creators_;
};

}  // namespace engine
