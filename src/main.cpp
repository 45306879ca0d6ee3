#include "shell/startup.h"

int main() {
  RunZirkulon();
}
