// The object pool (see ObjectPooler.h).
#include "services/ObjectPooler.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

// Hands out copies of templates by name and reuses the hidden ones. A copy's active state is the
// only mark of whether it is in use: GetPooledObject shows what it returns, and hiding the node
// gives it back. The pool grows through SpawnNewPoolObject when no hidden copy is left.
void ObjectPooler::SpawnPooledItems() {
    sf::World& world = context().world;
    sf::Node* root =
        world.CreateNode("Object Pooler (" + std::to_string(poolItems.size()) + " items)");
    objectPoolerParent = root;
    spawnedPoolItems.clear();
    for (const PoolItem& item : poolItems) {
        // The group node carries the template's name because MakeCopy looks it up by that name to
        // parent the copies.
        if (!item.customParent) world.CreateNode(item.gameObjectToPool, root);
        ParentPoolItem group;
        group.poolItemName = item.gameObjectToPool;
        for (int i = 0; i < item.startingPool; ++i) {
            sf::Node* copy = MakeCopy(item);
            // A missing template would fail on every pass, so the first failure ends the filling;
            // the group is still listed.
            if (!copy) break;
            copy->SetActive(false);
            group.gameObjects.emplace_back(copy);
        }
        spawnedPoolItems.push_back(std::move(group));
    }
}

sf::Node* ObjectPooler::MakeCopy(const PoolItem& item) {
    sf::Context& ctx = context();
    if (!ctx.templates.Has(item.gameObjectToPool)) {
        log().Warning("ObjectPooler: no template " + item.gameObjectToPool);
        return nullptr;
    }
    sf::Node* copy = ctx.templates.Instantiate(item.gameObjectToPool);
    if (!copy) return nullptr;
    sf::Node* parent = nullptr;
    if (item.customParent)
        parent = item.parentTransform.Get();
    else if (sf::Node* root = objectPoolerParent.Get())
        parent = root->FindChild(item.gameObjectToPool);
    if (parent) copy->SetParent(parent, false);
    return copy;
}

sf::Node* ObjectPooler::GetPooledObject(const std::string& search) {
    for (ParentPoolItem& group : spawnedPoolItems) {
        if (group.poolItemName != search) continue;
        for (sf::Ref<sf::Node>& ref : group.gameObjects) {
            sf::Node* copy = ref.Get();
            if (copy && !copy->activeSelf()) {
                copy->SetActive(true);
                return copy;
            }
        }
    }
    return SpawnNewPoolObject(search);
}

sf::Node* ObjectPooler::SpawnNewPoolObject(const std::string& search) {
    for (const PoolItem& item : poolItems) {
        if (item.gameObjectToPool != search) continue;
        sf::Node* copy = MakeCopy(item);
        if (!copy) return nullptr;
        // Joining the group makes the extra copy reusable: with a starting pool of 2, both shown,
        // a third request leaves 3 in the group.
        for (ParentPoolItem& group : spawnedPoolItems)
            if (group.poolItemName == search) {
                group.gameObjects.emplace_back(copy);
                break;
            }
        return copy;
    }
    return nullptr;
}
