# The open interface tree: sub-interfaces, the hooks run over the tree and
# its layout.
list(APPEND QUELLCLIENT_SOURCES
  interfaces/interface_layout.cpp
  interfaces/interface_tree.cpp)
