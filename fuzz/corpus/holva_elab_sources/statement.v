module top;
  m #(.A(1)) u1(.x(m)), u2(), u(.y(m));
  `M u();
  defparam u.A = 3, g.u[1].B = 4;
endmodule
