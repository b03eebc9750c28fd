cadenzo_fuzz(fuzz_formula SOURCES formula_fuzz.cpp DEPS cz_skin)
