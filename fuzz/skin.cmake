cadenzo_fuzz(fuzz_formula SOURCES formula_fuzz.cpp DEPS cz_skin cz_base)
cadenzo_fuzz(fuzz_skin_xml SOURCES skin_xml_fuzz.cpp DEPS cz_skin)
