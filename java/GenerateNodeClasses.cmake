# Writes the class com.kelvra.sai.node.ONode<type name> of every node type the node table names, except
# those written by hand, and lists the written files in a javac argument file.
#   NODE_TABLE   the engine's node type name table (src/core/nodetable/NodeTypeNames.cpp)
#   HAND_WRITTEN the folder of the node classes written by hand
#   OUT          the folder to write into; OUT/sources.txt is the argument file
file(STRINGS "${NODE_TABLE}" rows REGEX "^ *{\"[A-Za-z0-9]+\", ")
file(REMOVE_RECURSE "${OUT}")
set(folder "${OUT}/com/kelvra/sai/node")
set(sources "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^ *{\"([A-Za-z0-9]+)\".*" "\\1" type "${row}")
  if(EXISTS "${HAND_WRITTEN}/ONode${type}.java")
    continue()
  endif()
  file(WRITE "${folder}/ONode${type}.java"
"package com.kelvra.sai.node;

/** A ${type} node. */
public class ONode${type} extends com.kelvra.sai.ONode {
    public ONode${type}(int handle) { super(handle); }
}
")
  string(APPEND sources "\"${folder}/ONode${type}.java\"\n")
endforeach()
file(WRITE "${OUT}/sources.txt" "${sources}")
