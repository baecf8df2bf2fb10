var e = ().new;
var f = (1, 2).new();
var g = a.b.c.new;
