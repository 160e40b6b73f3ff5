#pragma once
// Copies of object trees: field values are copied; references into the copied tree are
// remapped to the copies, references outside it stay.
#include <memory>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

std::unique_ptr<Node> CloneTree(const Node& original);
// Several trees copied as one: references from one into another go to the copies too.
std::vector<std::unique_ptr<Node>> CloneTrees(const std::vector<std::unique_ptr<Node>>& originals);
// A copy of an asset record (or any object with a factory), fields copied, name kept.
std::unique_ptr<Object> CloneObject(const Object& original);

}  // namespace engine
