// Reusable copies of templates (list cards), keyed by template name: lists are rebuilt by
// hiding their copies and asking for them again, never by destroying them.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
}

class ObjectPooler : public sf::Component {
public:
    struct PoolItem {
        // The template's name; also the key of its copies.
        std::string gameObjectToPool;
        bool customParent = false;
        sf::Ref<sf::Node> parentTransform;
        int startingPool = 0;
    };
    struct ParentPoolItem {
        std::string poolItemName;
        std::vector<sf::Ref<sf::Node>> gameObjects;
    };

    std::vector<PoolItem> poolItems;
    sf::Ref<sf::Node> objectPoolerParent;
    std::vector<ParentPoolItem> spawnedPoolItems;

    void Awake() override { SpawnPooledItems(); }
    void SpawnPooledItems();
    // A shown copy of the template named `search`: a hidden one when there is one, else a new
    // one; nullptr when no template has that name.
    sf::Node* GetPooledObject(const std::string& search);
    sf::Node* SpawnNewPoolObject(const std::string& search);

private:
    sf::Node* MakeCopy(const PoolItem& item);
};
