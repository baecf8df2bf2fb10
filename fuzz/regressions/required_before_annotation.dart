class C { C({required @a this.x}); }
