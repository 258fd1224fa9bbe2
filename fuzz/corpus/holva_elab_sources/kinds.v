// Parameters of every kind a front end meets: signed and unsigned, integer,
// real, string, wide, with x and z bits; overrides truncated or extended to
// the declared width; positional overrides and defparam. Yosys keeps a real
// override to six decimals and no value for a real default that is an
// expression (R_EXPR): the first is read from the source, the second is
// reported as unknown.
module kind_leaf #(
    parameter signed [31:0] OFS = -32'sd5,
    parameter integer I = -7,
    parameter [63:0] WRAP = 64'd1,
    parameter [7:0] BYTE = 8'd3,
    parameter signed [63:0] SEXT = 64'sd0,
    parameter real R = 1.5,
    parameter real R_NEG = -0.25,
    parameter real R_EXPR = R * 2,
    parameter S = "hi",
    parameter [3:0] XZ = 4'b1x0z,
    parameter [127:0] WIDE = 128'h8000_0000_0000_0000_0000_0000_0000_0001,
    parameter U = 7
) (input wire [BYTE-1:0] a, output wire [U-1:0] y);
    assign y = {U{1'b0}} | a;
endmodule

module kind_pos #(parameter A = 1, parameter B = 2, parameter C = A + B) (input wire [C-1:0] d);
    wire [C-1:0] keep = d;
endmodule

module kinds_top (input wire [7:0] a, output wire [6:0] y1, output wire [6:0] y2);
    kind_leaf #(.OFS(-32'sd2), .I(-2147483648), .WRAP(65'h1_0000_0000_0000_0000), .BYTE(300), .SEXT(-1),
                .R(1.0e-9), .S("yosys"), .XZ(4'bzz10), .WIDE(~128'd0), .U(7)) u_over (.a(a), .y(y1));
    kind_leaf u_default (.a(3'd0), .y(y2));
    kind_pos #(8, 3) u_positional (.d(11'd0));
    kind_pos #(5) u_first_only (.d(7'd0));
    defparam u_deferred.B = 9;
    kind_pos u_deferred (.d(10'd0));
    kind_leaf #(.S(""), .XZ(4'bx), .BYTE(1), .R(0.5 * 3), .R_NEG(2)) u_edge (.a(1'b0), .y());
endmodule
