// GoogleTest, which every test source includes, compiled once per large test program (precompiled
// header). Kept to GoogleTest and the standard library it pulls in: GCC loads a precompiled
// header in time that grows with its size, and one holding the Qt headers as well cost more to
// load than the parsing it saved.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>
