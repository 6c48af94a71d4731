namespace zephyx {}
