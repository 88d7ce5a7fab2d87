/*
 * Writes the permission table's commands and the bridge's error codes out as one JSON object.
 */
#include "bridge_contract.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "bridge_error.hpp"

namespace quorvel {

nlohmann::json bridge_contract(const PermissionTable& permissions) {
  nlohmann::json commands = nlohmann::json::object();
  for (const PermissionTable::Grant& grant : permissions.entries()) {
    // Sorted in a copy, so the order of labels in the table neither changes nor shows in the
    // contract.
    std::vector<std::string> labels = grant.labels;
    std::ranges::sort(labels);
    commands[grant.command] = labels;
  }
  nlohmann::json codes = nlohmann::json::array();
  for (const BridgeErrorCode code : kBridgeErrorCodes) codes.push_back(to_string(code));
  return {{"commands", commands}, {"errorCodes", codes}};
}

}  // namespace quorvel
