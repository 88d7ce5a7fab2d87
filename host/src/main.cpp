#include "app_config.hpp"
#include "program.hpp"
#include "quorvel_interface_assets.hpp"

int main(int argc, char** argv) {
  return quorvel::run_program(
      argc, argv, [] { return quorvel::default_app_config(quorvel::embedded_interface_assets()); });
}
