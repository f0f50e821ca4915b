// The test model: the routines of the model interface over coefficient
// arrays whose number and shapes a test sets. Linked, as the one model of
// the test program, by the tests of the library that reach a model. Its
// statement groups carry out nothing and record each call with the run
// context they were given and the pass records they see.
#pragma once

#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "statements/coefficient_arrays.h"
#include "statements/model_interface.h"

namespace testing_support {

// The test model's coefficients: SHAPES numbered from 1, all unallocated
// (none before the first call).
void setTestModel(std::vector<statements::CoefficientShape> shapes);
// Describes the test model's coefficients as the model tables hold them
// (their count, types and argument sets).
void setTestModelFromTables();
// The names that the test model's qveqn1 gives equations 1, 2, ... (the
// length it returns is the name's size); it sets nothing for an equation
// beyond them.
std::vector<std::string>& testEquationNames();
// The test model's arrays, to fill and inspect.
statements::CoefficientArrays& testModel();

// One call of a statement group.
struct GroupCall {
    // 1, 2 or 3 for m00001, m00002, m00003.
    int group = 0;
    statements::GroupContext context;
    // zgprei member 2, rvzdi, the set-mapping values in use (NSTMVAL) and
    // the zero-coefficient switch when the group was called.
    bool preliminaryPass = false;
    program::ZeroDivideSettings zeroDivide;
    int setMappingValuesInUse = 0;
    bool keepZeros = false;
    // The pass plan the group was given: the doig letters of the actions
    // in use and the cscalc letters of the coefficients, one a character.
    std::string doig;
    std::string cscalc;
};
// The calls of the statement groups, in order.
std::vector<GroupCall>& groupCalls();
// One call of ssdaac (number 0), ssalac (the coefficient count) or ssal1c
// (the coefficient number).
struct AllocationCall {
    std::string routine;
    int number = 0;
};
// The calls of the three, in order.
std::vector<AllocationCall>& allocationCalls();
// When GROUP is called, it clears the range verdict of its context (as a
// failing range test does); 0 none.
inline int failRangeTestsIn = 0;

}  // namespace testing_support
