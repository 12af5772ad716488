// A one-device scene for physics tests: a context stepped in 0.02 s frames (one fixed step
// each) and helpers that place boxes, spheres and capsules.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "tests/harness/Harness.h"

namespace sf::test {

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() : harness_(1, {}, 0.02f), ctx(harness_[0]), scope_(ctx) {
        PhysicsWorld::Of(ctx);
    }

    void Step(int frames = 1) { harness_.Step(frames); }
    PhysicsWorld& world() { return PhysicsWorld::Of(ctx); }

    BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0,
                     bool trigger = false) {
        Node* n = ctx.world.CreateNode(name);
        n->SetPosition(position);
        n->layer = layer;
        auto* box = n->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    SphereCollider* Sphere(const std::string& name, Vec3 position, float radius, int layer = 0,
                           bool trigger = false) {
        Node* n = ctx.world.CreateNode(name);
        n->SetPosition(position);
        n->layer = layer;
        auto* s = n->AddComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }
    // A 40 x 1 x 40 floor whose top is at y = 0.
    BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

private:
    Harness harness_;

protected:
    Context& ctx;

private:
    ContextScope scope_;
};

}  // namespace sf::test
