// Overrides computed from a parent's parameters, three levels down, and
// defaults that depend on other parameters at every level.
module cell_leaf #(
    parameter N = 4,
    parameter M = N * 2,
    parameter K = 1,
    parameter X = M + K,
    parameter [7:0] NARROW = 8'hA5,
    parameter D = 0,
    parameter Q = 64 / (D + 1)
) (
    input  wire [N-1:0]     a,
    output wire [M-1:0]     b,
    output wire [X-1:0]     c,
    output wire [Q-1:0]     q
);
    assign b = {M{1'b0}} | a;
    assign c = {X{1'b0}} | a;
    assign q = {Q{1'b1}};
endmodule

module cell_sub #(parameter N = 3, parameter K = N + 1) (input wire [N-1:0] a, output wire [N*2-1:0] b);
    cell_leaf #(.N(N), .K(K), .NARROW(N * 100), .D(K)) u_leaf (.a(a), .b(b), .c(), .q());
endmodule

module cell_mid #(parameter W = 3, localparam W2 = W * 2) (input wire [W-1:0] a, output wire [W2-1:0] b);
    cell_sub #(.N(W), .K(W + 1)) u_sub (.a(a), .b(b));
    cell_leaf #(.N(W2 - 1)) u_direct (.a({(W2-1){1'b0}}), .b(), .c(), .q());
endmodule

module levels_top #(parameter TOP_W = 5) (input wire [TOP_W-1:0] a, output wire [2*TOP_W-1:0] b,
                                          output wire [19:0] b10);
    cell_mid #(.W(TOP_W)) u_mid (.a(a), .b(b));
    cell_mid #(.W(10)) u_mid10 (.a(10'd0), .b(b10));
    cell_leaf u_plain (.a(4'd0), .b(), .c(), .q());
endmodule
