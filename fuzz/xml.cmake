cadenzo_fuzz(fuzz_xml_bytes SOURCES xml_bytes_fuzz.cpp DEPS cz_xml)
cadenzo_fuzz(fuzz_xml_utf16 SOURCES xml_utf16_fuzz.cpp DEPS cz_xml cz_base)
