// The operator's check as SQL: every statement that reads the operator, on his own or with
// something else, reads him the same way.
#pragma once

// The columns "u.id, u.mm, u.qx from ygzl u" and the condition on the operator's name, the name
// a parameter ("?").
inline constexpr char kYongHuLie[] = "u.id, u.mm, u.qx from ygzl u";
inline constexpr char kYongHuTiaoJian[] = "u.kdl = 1 and u.ygxm = ?";
