# Fixed strings, string tools, markup tag stripping, common beginnings, text conversion, Base64, CRC-32, zlib inflation, half floats,
# hashed strings and string enumerations.
list(APPEND TVL_SOURCES
  string/base64.cpp
  string/crc32.cpp
  string/float16.cpp
  string/string_enum.cpp
  string/string_tools.cpp
  string/strip_tags.cpp
  string/text_conversion.cpp
  string/utf8_repair.cpp
  string/zip_inflate.cpp)
list(APPEND TVL_TESTS
  string/tests/fixed_string_test.cpp
  string/tests/string_tools_test.cpp
  string/tests/strip_tags_test.cpp
  string/tests/text_conversion_test.cpp
  string/tests/codecs_test.cpp
  string/tests/zip_inflate_test.cpp
  string/tests/hashed_enum_test.cpp)
